#pragma once
// Utility::Json: the framework's facade for turning values into JSON text and
// JSON text into values. The conversion itself is done by one pluggable JSON
// helper; the facade checks its arguments and turns every failure into a
// FrameworkException, so callers catch one kind.
//
// Values convert through nlohmann-json's to_json/from_json (give a type of
// your own those two functions, or NLOHMANN_DEFINE_TYPE_*). The helper works
// on JSON documents and text only, so the facade's templates work with any
// helper. Objects of a type known only at run time are read through
// JsonTypeReaders.h.
//
// A DefaultJsonHelper is installed from the first use on; the root component
// replaces it with the helper named in its settings.
//
// Thread safety: the facade takes no lock. The installed helper is read once
// per call; a helper once installed stays alive until the process ends, so a
// call that picked it up just before a replacement finishes safely.
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur::Utility::Json {

class IJsonHelper {
public:
    virtual ~IJsonHelper() = default;
    // The JSON text of the document `obj`.
    virtual std::string ToJson(const nlohmann::json& obj) = 0;
    // The document read from `json`; the facade converts it to the caller's type.
    virtual nlohmann::json ToObject(std::string_view json) = 0;
    // A new object of `objectType` filled from `json`, as a pointer to its
    // `objectType` subobject that deletes the object when the last owner goes.
    virtual std::shared_ptr<void> ToObject(const Engine::Type& objectType, std::string_view json) = 0;
};

// Replaces the installed helper. No check: with null, every later conversion
// throws "JSON helper is invalid.".
void SetJsonHelper(std::shared_ptr<IJsonHelper> jsonHelper);

namespace Detail {

IJsonHelper* JsonHelper() noexcept;
IJsonHelper& RequireJsonHelper();
// Rethrows the exception in flight: a FrameworkException (or derived) as it
// is, anything else wrapped in one whose message is `format` over its text
// (cut to 256 bytes and "..." when longer; the inner exception keeps it whole).
[[noreturn]] void RethrowAsFrameworkException(std::string_view format);

inline constexpr std::string_view ToJsonFailure = "Can not convert to JSON with exception '{0}'.";
inline constexpr std::string_view ToObjectFailure = "Can not convert to object with exception '{0}'.";

}  // namespace Detail

// The installed helper's text of `obj`. Throws FrameworkException "JSON helper
// is invalid." without a helper, and wraps failures of the conversion.
template <class T>
std::string ToJson(const T& obj) {
    IJsonHelper& helper = Detail::RequireJsonHelper();
    try {
        return helper.ToJson(nlohmann::json(obj));
    } catch (...) {
        Detail::RethrowAsFrameworkException(Detail::ToJsonFailure);
    }
}

// A T read from `json`; failures as in ToJson.
template <class T>
T ToObject(std::string_view json) {
    IJsonHelper& helper = Detail::RequireJsonHelper();
    try {
        return helper.ToObject(json).template get<T>();
    } catch (...) {
        Detail::RethrowAsFrameworkException(Detail::ToObjectFailure);
    }
}

// A new object of the run-time type `objectType` read from `json`, viewed as
// its `objectType` subobject. "JSON helper is invalid." comes first, then
// "Object type is invalid." for a null type; failures as in ToJson.
std::shared_ptr<void> ToObject(const Engine::Type* objectType, std::string_view json);

}  // namespace RovuzoVurozarur::Utility::Json
