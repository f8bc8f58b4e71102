#pragma once
// The framework's own JSON helper, over nlohmann-json: compact text (no
// indentation, no line breaks) and documents parsed strictly. Empty text is
// not a document and fails like any other unreadable text; text that nests
// arrays and objects deeper than 256 levels fails with Engine::FormatException
// while it is parsed, before anything recurses over it.
//
// Stateless; any thread. Created by name ("RovuzoVurozarur.DefaultJsonHelper")
// by the root component.
#include "RovuzoVurozarur/Runtime/Extension/Json/Json.h"

namespace RovuzoVurozarur {

class DefaultJsonHelper final : public Utility::Json::IJsonHelper {
public:
    std::string ToJson(const nlohmann::json& obj) override;
    nlohmann::json ToObject(std::string_view json) override;
    // Needs a type that can be created by name and has a JSON reader
    // (JsonTypeReaders.h); throws Engine::ArgumentException otherwise.
    std::shared_ptr<void> ToObject(const Engine::Type& objectType, std::string_view json) override;
};

}  // namespace RovuzoVurozarur
