/*
 * Writes documents as compact text, parses text back, and builds objects of run-time types by
 * pairing a type's registered reader with an instance the type creates itself. Both checks on the
 * type come before parsing, so an unsuitable type is reported whatever the text holds.
 */
#include "RovuzoVurozarur/Runtime/Extension/Json/DefaultJsonHelper.h"

#include "Engine/Core/Exception.h"
#include "Engine/Core/JsonInput.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/JsonTypeReaders.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(DefaultJsonHelper, Utility::Json::IJsonHelper);

std::string DefaultJsonHelper::ToJson(const nlohmann::json& obj) { return obj.dump(); }

nlohmann::json DefaultJsonHelper::ToObject(std::string_view json) { return Engine::ParseJsonWithinDepth(json); }

std::shared_ptr<void> DefaultJsonHelper::ToObject(const Engine::Type& objectType, std::string_view json) {
    JsonTypeReaders::Reader reader = JsonTypeReaders::Find(objectType);
    if (!reader) throw Engine::ArgumentException("Type '" + objectType.FullName() + "' has no JSON reader.");
    if (!objectType.CanCreate())
        throw Engine::ArgumentException("Type '" + objectType.FullName() + "' cannot be created by name.");
    nlohmann::json document = Engine::ParseJsonWithinDepth(json);
    // Ownership is taken before the reader runs, so an instance is destroyed even if the reader
    // throws. The deleter refers to objectType, which must outlive the object.
    std::shared_ptr<void> object(objectType.CreateInstance(),
                                 [&objectType](void* instance) { objectType.DestroyInstance(instance); });
    reader(document, object.get());
    return object;
}

}  // namespace RovuzoVurozarur
