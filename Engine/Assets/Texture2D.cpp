/*
 * Decodes PNG and JPEG bytes into RGBA textures. The size is read straight from the image header
 * and held to the pixel budget before SDL_image sees the bytes, then checked again on the decoded
 * surface. That surface is converted to RGBA and copied into memory the texture owns. Failures
 * along the way give null, and each SDL object is released here.
 */
#include "Engine/Assets/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace Engine {
namespace {

// Atomic, so textures made on two threads at once still get different ids.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format;
    std::uint32_t width, height;
};

// The caller must have checked that at + count stays within bytes. Two bytes 01 00 give 256.
std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
    return value;
}

// A PNG's size from its IHDR chunk, which must come first.
std::optional<ImageHeader> PngHeader(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach to the end of the height: signature 8, chunk length 4, type 4, width 4,
    // height 4.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), Signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return ImageHeader{ImageFormat::Png, BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4)};
}

// A JPEG's size from its first start-of-frame segment.
std::optional<ImageHeader> JpegHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    // Steps from segment to segment, needing a marker and its length field each time, and never
    // looks inside compressed data.
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
            at += 2;
            continue;
        }
        const std::uint32_t length = BigEndian(bytes, at + 2, 2);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie in the same range but do not start a frame.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The size fields end 9 bytes after the marker's start: marker 2, length 2, precision
            // 1, height 2, width 2. Height comes before width.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            return ImageHeader{ImageFormat::Jpeg, BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2)};
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // the end, or data, before any frame
        // The length counts its own two bytes but not the marker: from 2, a length of 16 leads to
        // 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// The sides and the area are limited separately: 16384 by 1024 is exactly the budget and passes,
// 16384 by 1025 does not. 64-bit sides keep the product from wrapping.
bool WithinBudget(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= Texture2D::LargestSide && height <= Texture2D::LargestSide &&
           width * height <= Texture2D::PixelBudget;
}

}  // namespace

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Object(std::move(name)), _width(width), _height(height), _rgba(std::move(rgba)), _id(NextTextureId()) {
    DescribeMemory("Texture", "Texture2D", static_cast<std::int64_t>(sizeof(Texture2D) + _rgba.size()));
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string name, std::span<const std::uint8_t> bytes) {
    // SDL takes the length as an int, so a larger buffer could not be described to it.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    std::optional<ImageHeader> header = PngHeader(bytes);
    if (!header) header = JpegHeader(bytes);
    if (!header || !WithinBudget(header->width, header->height)) return nullptr;
    // The stream reads the caller's bytes in place without copying them.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return nullptr;
    // The format's own loader: the generic one would try every decoder the
    // library has, whatever the bytes.
    SDL_Surface* decoded = header->format == ImageFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(stream);
    if (!decoded) return nullptr;
    // Stays null when the size check or the conversion fails, so both paths still free the decoded
    // surface.
    std::shared_ptr<Texture2D> texture;
    // The decoder's own view of the size must keep to the budget too.
    if (WithinBudget(static_cast<std::uint64_t>(std::max(decoded->w, 0)),
                     static_cast<std::uint64_t>(std::max(decoded->h, 0)))) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0)) {
            std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
            SDL_LockSurface(rgba);
            // Copied row by row because a surface's pitch may exceed width * 4; the padding must
            // not reach the tightly packed pixels.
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
