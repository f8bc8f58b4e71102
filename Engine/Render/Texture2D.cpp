/*
 * Decodes image bytes into a tightly packed RGBA texture with an id of its own. Decode lets
 * SDL_image recognise the format, converts the surface to one pixel layout and hands the copied
 * pixels to the constructor, which takes the id. Bytes that cannot be decoded answer null.
 */
#include "Engine/Render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

namespace Engine {
namespace {

std::uint64_t NextTextureId() {
    // Atomic, so textures made on several threads get different ids; counting starts at 1.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

// Images larger than this on a side are refused: a downloaded header could
// otherwise ask for gigabytes.
constexpr int LargestSide = 16384;

}  // namespace

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Object(std::move(name)), _width(width), _height(height), _rgba(std::move(rgba)), _id(NextTextureId()) {
    DescribeMemory("Texture", "Texture2D", static_cast<std::int64_t>(sizeof(Texture2D) + _rgba.size()));
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string name, std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return nullptr;
    // The 1 makes SDL_image close the stream, also when decoding fails, so no path here closes it.
    SDL_Surface* decoded = IMG_Load_RW(stream, 1);
    if (!decoded) return nullptr;
    std::shared_ptr<Texture2D> texture;
    if (decoded->w > 0 && decoded->h > 0 && decoded->w <= LargestSide && decoded->h <= LargestSide) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0)) {
            std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
            SDL_LockSurface(rgba);
            // Rows are copied one by one because the pitch may exceed width * 4: with width 3 and
            // pitch 16, row 1 is read at byte 16 and stored at byte 12.
            for (int row = 0; row < rgba->h; ++row)
                std::memcpy(pixels.data() + static_cast<size_t>(row) * rgba->w * 4,
                            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                            static_cast<size_t>(rgba->w) * 4);
            SDL_UnlockSurface(rgba);
            texture = std::make_shared<Texture2D>(std::move(name), rgba->w, rgba->h, std::move(pixels));
            SDL_FreeSurface(rgba);
        }
    }
    SDL_FreeSurface(decoded);
    return texture;
}

}  // namespace Engine
