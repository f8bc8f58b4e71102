#pragma once
// JSON readers of types known only at run time, for
// Utility::Json::ToObject(const Engine::Type*, ...): each fills an instance
// that the type registry created from a JSON document, through the type's
// nlohmann-json from_json.
//
// A type joins with one line beside its registration, in its .cpp file:
//
//   ENGINE_REGISTER_CLASS(Game::PlayerData);
//   FRAMEWORK_REGISTER_JSON_READER(Game::PlayerData);
//
// Thread safety: registration and lookups may come from any thread (one lock).
#include <nlohmann/json.hpp>

#include "Engine/Core/Type.h"

namespace RovuzoVurozarur::JsonTypeReaders {

// Fills `instance`, a pointer to an object of the reader's type.
using Reader = void (*)(const nlohmann::json& document, void* instance);

// Replaces a reader registered before for the same type.
void Register(const Engine::Type& type, Reader reader);
// Null when the type has no reader.
Reader Find(const Engine::Type& type);

namespace Detail {
template <class T>
struct Registrar {
    Registrar() {
        Register(Engine::TypeOf<T>(),
                 [](const nlohmann::json& document, void* instance) { document.get_to(*static_cast<T*>(instance)); });
    }
};
}  // namespace Detail

}  // namespace RovuzoVurozarur::JsonTypeReaders

#define FRAMEWORK_REGISTER_JSON_READER(T) \
    static const ::RovuzoVurozarur::JsonTypeReaders::Detail::Registrar<T> ENGINE_UNIQUE(frameworkJsonReader_) {}
