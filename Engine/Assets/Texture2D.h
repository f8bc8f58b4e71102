#pragma once
// A readable texture: its pixels in memory as 8-bit RGBA, rows from the top.
// PNG and JPEG images decode into one; the renderer uploads it to the
// frame's renderer when it first draws it.
//
// Images come from content and downloads, so Decode reads the format and
// the size from the first bytes and refuses, before anything is decoded, an
// image of another format (each format goes to its own decoder, never to
// the library's guess) or over the budget: at most LargestSide pixels on a
// side and PixelBudget pixels in all (64 MiB as RGBA).
//
// Immutable once made, so it may be shared between threads.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class Texture2D : public Object {
public:
    // A texture of those pixels; `rgba` holds width * height * 4 bytes.
    Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    static constexpr std::uint32_t LargestSide = 16384;
    static constexpr std::uint64_t PixelBudget = 4096 * 4096;

    // The PNG or JPEG image in `bytes`, or null when it is another format,
    // over the budget, or does not decode.
    static std::shared_ptr<Texture2D> Decode(std::string name, std::span<const std::uint8_t> bytes);

    int Width() const { return _width; }
    int Height() const { return _height; }
    std::span<const std::uint8_t> Pixels() const { return _rgba; }
    // Changes with every texture made, so caches can tell textures apart
    // even when one is freed and another lands at its address.
    std::uint64_t Id() const { return _id; }

private:
    int _width, _height;
    std::vector<std::uint8_t> _rgba;
    std::uint64_t _id;
};

}  // namespace Engine
