#pragma once
// Raw bytes read as one asset, from the built-in resources or from a content
// package: texts, enciphered configuration, JSON documents that their reader
// parses itself, code modules.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class TextAsset : public Object {
public:
    TextAsset() = default;
    // `name` is the last part of the asset's path ("LoadText_en").
    TextAsset(std::string name, std::string bytes) : Object(std::move(name)), _bytes(std::move(bytes)) {}
    TextAsset(std::string name, const std::vector<std::uint8_t>& bytes)
        : Object(std::move(name)), _bytes(bytes.begin(), bytes.end()) {}

    // The bytes as they are, no decoding.
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(_bytes.data()), _bytes.size()};
    }
    // The same bytes as a UTF-8 text.
    const std::string& Text() const { return _bytes; }

private:
    std::string _bytes;
};

}  // namespace Engine
