#pragma once
// A built-in resource read as raw bytes: texts, enciphered configuration,
// JSON documents that their reader parses itself.
#include <cstdint>
#include <span>
#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class TextAsset : public Object {
public:
    // `name` is the last part of the resource path ("LoadText_en").
    TextAsset(std::string name, std::string bytes) : Object(std::move(name)), _bytes(std::move(bytes)) {}

    // The file's bytes as they are, no decoding.
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(_bytes.data()), _bytes.size()};
    }
    // The same bytes as a UTF-8 text.
    const std::string& Text() const { return _bytes; }

private:
    std::string _bytes;
};

}  // namespace Engine
