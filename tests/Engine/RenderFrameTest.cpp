/*
 * Draws small scenes into an offscreen target and checks single pixels or counts of them, so the
 * tests need no reference pictures. The fixture builds a canvas and a renderer of the same size as
 * the device profile's screen; a test adds images or text, calls DrawFrame and then reads pixels
 * back. Rects are measured from the bottom and pixel rows from the top, so the tests convert
 * between the two with Height. The PNG test stands outside the fixture and feeds a saved frame
 * back through the texture decoder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Assets/Texture2D.h"
#include "Engine/Core/File.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Render/FontLibrary.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/Text.h"

namespace RenderFrameTest {

using Engine::FrameRenderer;

class Frame : public ::testing::Test {
protected:
    static constexpr int Width = 400, Height = 200;

    void SetUp() override {
        Engine::Application::ResetForTests();
        // The profile's screen gets the size of the render target, so a unit in a rect comes out
        // as one pixel, which the exact counts below depend on.
        Engine::DeviceProfile::Update(
            [](Engine::DeviceProfile& p) { p.screen.width = Width, p.screen.height = Height; });
        canvas = Engine::GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
        renderer = std::make_unique<FrameRenderer>(FrameRenderer::Target::Offscreen, Width, Height);
    }
    void TearDown() override {
        renderer.reset();
        Engine::Application::ResetForTests();
        Engine::DeviceProfile::ResetForTests();
    }

    Engine::Handle<Engine::Image> AddImage(const std::string& name, Engine::ScreenRect rect, Engine::Color color) {
        auto object = Engine::GameObject::Create(name);
        object->transform().SetParent(&canvas->transform());
        auto image = object->AddComponent<Engine::Image>();
        image->SetRect(rect);
        image->SetColor(color);
        return image;
    }
    // Red pixels in one row (y from the top).
    int RedPixelsInRow(int y) const {
        int count = 0;
        for (int x = 0; x < Width; ++x) {
            const FrameRenderer::Pixel p = renderer->ReadPixel(x, y);
            // The margins around pure red leave room for small colour differences; the comparison
            // adds 1 or 0.
            count += p.r > 200 && p.g < 50 && p.b < 50;
        }
        return count;
    }
    static std::filesystem::path ScreenshotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(SHELL_BINARY_DIR) / "test-screenshots";
        std::filesystem::create_directories(dir);
        return dir / name;
    }

    Engine::Handle<Engine::Canvas> canvas;
    std::unique_ptr<FrameRenderer> renderer;
};

TEST_F(Frame, AFilledBarShowsItsFillAmountOfItsWidth) {
    auto bar = AddImage("Bar", {0, 100, 200, 20}, {1, 0, 0, 1});
    bar->SetType(Engine::Image::Type::Filled);
    for (float amount : {0.0f, 0.5f, 1.0f}) {
        bar->SetFillAmount(amount);
        renderer->DrawFrame();
        // The bar covers y 100 to 120 from the bottom, which is rows 80 to 99 from the top, so row
        // 90 runs through its middle. The fills 0, 0.5 and 1 must give 0, 100 and 200 red pixels.
        EXPECT_EQ(RedPixelsInRow(Height - 110), static_cast<int>(200 * amount)) << "fill " << amount;
        EXPECT_TRUE(
            renderer->SavePng(ScreenshotPath("fill-" + std::to_string(static_cast<int>(amount * 100)) + ".png")));
    }
    EXPECT_EQ(RedPixelsInRow(Height - 130), 0);  // above the bar
}

TEST_F(Frame, DrawsHigherSortingOrdersOverLowerOnes) {
    auto front = Engine::GameObject::Create("Front")->AddComponent<Engine::Canvas>();
    front->SetSortingOrder(5);
    // Puts the blue image's canvas before the red one's, so drawing in hierarchy order alone would
    // leave red on top.
    front->transform().SetAsFirstSibling();  // earlier in the hierarchy, still on top
    auto top = Engine::GameObject::Create("Top");
    top->transform().SetParent(&front->transform());
    top->AddComponent<Engine::Image>()->SetRect({0, 0, 100, 100});
    top->GetComponent<Engine::Image>()->SetColor({0, 0, 1, 1});
    AddImage("Below", {0, 0, 100, 100}, {1, 0, 0, 1});
    renderer->DrawFrame();
    // Both squares cover this point, 50 up from the bottom and so row 150 from the top; pure blue
    // shows that the higher order won.
    EXPECT_EQ(renderer->ReadPixel(50, Height - 50), (FrameRenderer::Pixel{0, 0, 255, 255}));
}

TEST_F(Frame, DrawsLatinAndChineseTextInTheirFonts) {
    Engine::FontLibrary::Match match;
    // Checked first, so a missing font is reported as such and not as a puzzling pixel count.
    ASSERT_TRUE(Engine::FontLibrary::FindFamily(Engine::FontLibrary::CjkFamily, match))
        << "scripts/setup installs the CJK font";
    auto object = Engine::GameObject::Create("Label");
    object->transform().SetParent(&canvas->transform());
    auto text = object->AddComponent<Engine::Text>();
    text->SetRect({0, 0, Width, Height});
    text->SetFontSize(40);
    text->SetText("版本 <color=#FF0000>1.0</color>");
    renderer->DrawFrame();
    int lit = 0, red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < Width; ++x) {
            // Tells the two colours apart by green: white has it and counts as lit, the tagged red
            // lacks it and counts as red. The low limits below ask for visible glyphs, not for an
            // exact shape.
            const FrameRenderer::Pixel p = renderer->ReadPixel(x, y);
            lit += p.g > 128;
            red += p.r > 128 && p.g < 64;
        }
    EXPECT_GT(lit, 100);  // the white Chinese characters
    EXPECT_GT(red, 20);   // the coloured digits
    EXPECT_TRUE(renderer->SavePng(ScreenshotPath("text.png")));
}

TEST(Texture, DecodesAPngAndRefusesOtherBytes) {
    Engine::Application::ResetForTests();
    // Width and height differ, so a decoder that swapped them would be caught.
    Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) { p.screen.width = 4, p.screen.height = 2; });
    auto canvas = Engine::GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    auto image = canvas->gameObject().AddComponent<Engine::Image>();
    image->SetRect({0, 0, 4, 2});
    {
        // Lives in an inner block so that the renderer is gone before the resets at the end, as in
        // the fixture's TearDown.
        FrameRenderer renderer(FrameRenderer::Target::Offscreen, 4, 2);
        renderer.SetClearColor({0, 1, 0, 1});
        renderer.DrawFrame();
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "render-texture-test.png";
        ASSERT_TRUE(renderer.SavePng(file));
        const std::string png = Engine::File::ReadFile(file).value_or("");
        const std::vector<std::uint8_t> bytes(png.begin(), png.end());
        std::filesystem::remove(file);
        auto texture = Engine::Texture2D::Decode("frame", bytes);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Width(), 4);
        EXPECT_EQ(texture->Height(), 2);
        EXPECT_EQ(texture->Pixels()[0], 255);  // the white image over the green clear colour
    }
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'p', 'n', 'g'};
    // Bytes that are no image must give an empty result that the caller can test.
    EXPECT_FALSE(Engine::Texture2D::Decode("junk", junk));
    Engine::Application::ResetForTests();
    Engine::DeviceProfile::ResetForTests();
}

}  // namespace RenderFrameTest
