#pragma once
// Raw bytes from a content package: texts, JSON configuration, code modules.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class TextAsset : public Object {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Object(std::move(name)), _bytes(std::move(bytes)) {}

    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    // The bytes as UTF-8 text.
    std::string Text() const { return std::string(_bytes.begin(), _bytes.end()); }

private:
    std::vector<std::uint8_t> _bytes;
};

}  // namespace Engine
