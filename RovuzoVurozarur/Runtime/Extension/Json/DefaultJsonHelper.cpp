#include "RovuzoVurozarur/Runtime/Extension/Json/DefaultJsonHelper.h"

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/JsonTypeReaders.h"

namespace RovuzoVurozarur {
namespace {

// Every later use of a document (copies, typed reads, text) recurses once per
// level of nesting, so deeper text is refused while it is parsed.
constexpr int MaxDepth = 256;

nlohmann::json Parse(std::string_view json) {
    return nlohmann::json::parse(json, [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if (depth >= MaxDepth && (event == Event::object_start || event == Event::array_start))
            throw Engine::FormatException("JSON text nests deeper than " + std::to_string(MaxDepth) + " levels.");
        return true;
    });
}

}  // namespace

ENGINE_REGISTER_CLASS(DefaultJsonHelper, Utility::Json::IJsonHelper);

std::string DefaultJsonHelper::ToJson(const nlohmann::json& obj) { return obj.dump(); }

nlohmann::json DefaultJsonHelper::ToObject(std::string_view json) { return Parse(json); }

std::shared_ptr<void> DefaultJsonHelper::ToObject(const Engine::Type& objectType, std::string_view json) {
    JsonTypeReaders::Reader reader = JsonTypeReaders::Find(objectType);
    if (!reader) throw Engine::ArgumentException("Type '" + objectType.FullName() + "' has no JSON reader.");
    if (!objectType.CanCreate())
        throw Engine::ArgumentException("Type '" + objectType.FullName() + "' cannot be created by name.");
    nlohmann::json document = Parse(json);
    std::shared_ptr<void> object(objectType.CreateInstance(),
                                 [&objectType](void* instance) { objectType.DestroyInstance(instance); });
    reader(document, object.get());
    return object;
}

}  // namespace RovuzoVurozarur
