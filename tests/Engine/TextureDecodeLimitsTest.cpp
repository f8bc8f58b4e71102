// Images are read by format and size from their first bytes: only PNG and
// JPEG within the pixel budget reach a decoder.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Assets/Texture2D.h"
#include "Engine/Core/File.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters without a terminating zero, so the decoder sees exactly the bytes of the
// text.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// A solid image of that size written by SDL_image, as PNG or JPEG.
Bytes Saved(int width, int height, bool jpeg) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    // The process id keeps test processes running side by side from overwriting each other's
    // image.
    const auto file = std::filesystem::temp_directory_path() /
                      ("texture-limits-" + std::to_string(::getpid()) + (jpeg ? ".jpg" : ".png"));
    if (jpeg)
        IMG_SaveJPG(surface, file.string().c_str(), 90);
    else
        IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    // The image is read back into memory before the file is removed, so nothing is left in the
    // temporary directory for later cases.
    const std::string encoded = Engine::File::ReadFile(file).value_or("");
    Bytes bytes(encoded.begin(), encoded.end());
    std::filesystem::remove(file);
    return bytes;
}

// Appends the highest byte first, whatever the byte order of the machine: 13 becomes 00 00 00 0d.
void PutBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG's signature and header chunk announcing that size, with no pixels.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Length of the chunk's data: four bytes each for width and height plus the five bytes that
    // follow them. The chunk type and checksum are not counted.
    PutBigEndian(png, 13);
    // Remembered as an offset because the insertions below may move the buffer, which would leave
    // a pointer dangling.
    const std::size_t type = png.size();
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    PutBigEndian(png, width);
    PutBigEndian(png, height);
    png.insert(png.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes, but not the length
    // before them. With a matching checksum, the announced size is what should get the image
    // refused, not a damaged header.
    PutBigEndian(png, static_cast<std::uint32_t>(crc32(0, png.data() + type, 17)));
    return png;
}

// A JPEG's start of image and baseline frame header announcing that size.
Bytes JpegHeaderOnly(std::uint16_t width, std::uint16_t height) {
    // Height comes before width here, the reverse of the PNG header, and both are written high
    // byte first: 5000 is 0x1388 and becomes 0x13, 0x88.
    return {0xFF,
            0xD8,
            0xFF,
            0xC0,
            0x00,
            0x11,
            0x08,
            std::uint8_t(height >> 8),
            std::uint8_t(height),
            std::uint8_t(width >> 8),
            std::uint8_t(width),
            0x03,
            1,
            0x22,
            0,
            2,
            0x11,
            1,
            3,
            0x11,
            1};
}

const char* Xpm = "/* XPM */\nstatic char *x[] = {\n\"2 2 1 1\",\n\"a c #FF0000\",\n\"aa\",\n\"aa\"};\n";
const char* Svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="red"/></svg>)";

// The page contains an SVG element but does not start with one, so it covers a picture found
// further inside the text.
const char* Html =
    R"(<!DOCTYPE html><html><body><svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"></svg></body></html>)";

TEST(TextureDecodeLimits, OnlyPngAndJpegWithinThePixelBudgetAreDecoded) {
    struct Case {
        std::string name;
        Bytes bytes;
        // Doubles as the expected outcome: any other value is the width the decoded texture must
        // report.
        int width;  // 0: refused
    };
    // The PNG of 4096 x 4097 has complete pixel data and exceeds 4096 x 4096 by a single row,
    // testing the limit at its edge. The header-only cases announce large sizes at the cost of a
    // few bytes. The one with a side over the largest is 1 pixel high, so its pixel count stays
    // equal to its width and the side limit is tested apart from the area. The IFF text passes its
    // length, 16, because it contains zero bytes that would otherwise cut the string short.
    const std::vector<Case> cases = {
        {"a PNG", Saved(64, 32, false), 64},
        {"a JPEG", Saved(16, 8, true), 16},
        {"a PNG one pixel row over the budget", Saved(4096, 4097, false), 0},
        {"a PNG header announcing 65535 x 65535", PngHeaderOnly(65535, 65535), 0},
        {"a PNG header announcing a side over the largest", PngHeaderOnly(Engine::Texture2D::LargestSide + 1, 1), 0},
        {"a JPEG header announcing 5000 x 5000", JpegHeaderOnly(5000, 5000), 0},
        {"an XPM image", Text(Xpm), 0},
        {"an SVG image", Text(Svg), 0},
        {"an HTML page holding an SVG image", Text(Html), 0},
        {"an IFF picture header",
         Text(std::string("FORM\0\0\0\x3a"
                          "ILBMBMHD",
                          16)),
         0},
    };
    for (const Case& c : cases) {
        const auto texture = Engine::Texture2D::Decode(c.name, c.bytes);
        if (c.width == 0) {
            // A wrongly accepted image is reported by name and the loop goes on, so one run lists
            // every such case.
            EXPECT_FALSE(texture) << c.name << " was decoded";
        } else {
            // This one has to stop the test, because the next line reads through the texture and
            // there would be none.
            ASSERT_TRUE(texture) << c.name;
            EXPECT_EQ(texture->Width(), c.width) << c.name;
        }
    }
}

}  // namespace
