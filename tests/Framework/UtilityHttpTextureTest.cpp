/*
 * Checks the texture download helper from request to decoded pixels, with a real PNG that SDL
 * encodes at run time. The fixture makes the image once during set-up and serves it from its own
 * route. Every answer is appended to one vector, failures as null, so its size tells how many
 * requests have finished.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/File.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "UtilityHttpFixture.h"

namespace UtilityHttpTesting {
namespace {

namespace Http = RovuzoVurozarur::Utility::Http;

// A 3 x 2 PNG, solid red.
std::string RedPng() {
    // RGBA32 fixes the order of the bytes in memory as red, green, blue, alpha on either
    // endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("http-texture-" + std::to_string(::getpid()) + ".png");
    IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    std::string bytes = Engine::File::ReadFile(file).value_or("");
    std::filesystem::remove(file);
    return bytes;
}

class UtilityHttpTexture : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        server.Http.Get("/image.png", [png = RedPng()](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
    }
};

TEST_F(UtilityHttpTexture, GetTextureDecodesTheBodyAndAnswersNullOnFailure) {
    std::vector<std::shared_ptr<Engine::Texture2D>> textures;
    auto callback = [&](std::shared_ptr<Engine::Texture2D> texture) { textures.push_back(std::move(texture)); };
    Http::GetTexture(Url("/image.png"), callback);
    // Each request waits for the one before it, so textures[i] belongs to request i; sent
    // together, they could finish in another order.
    ASSERT_TRUE(frames.Until("the first texture", [&] { return textures.size() == 1; }));
    Http::GetTexture(Url("/status/404"), callback);
    ASSERT_TRUE(frames.Until("the second texture", [&] { return textures.size() == 2; }));
    Http::GetTexture(Url("/status/200"), callback);  // a body that is no image
    ASSERT_TRUE(frames.Until("the third texture", [&] { return textures.size() == 3; }));

    ASSERT_TRUE(textures[0]);
    EXPECT_EQ(textures[0]->Width(), 3);
    EXPECT_EQ(textures[0]->Height(), 2);
    // Red 255 and green 0 in the first pixel; an image with red and blue swapped would fail here.
    EXPECT_EQ(textures[0]->Pixels()[0], 255);
    EXPECT_EQ(textures[0]->Pixels()[1], 0);
    EXPECT_FALSE(textures[1]);
    EXPECT_FALSE(textures[2]);
}

}  // namespace
}  // namespace UtilityHttpTesting
