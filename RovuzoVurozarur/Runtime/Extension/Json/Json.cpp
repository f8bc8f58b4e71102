/*
 * Holds the one installed JSON helper and runs the conversion to run-time types through it,
 * together with the error wrapping that the header's templates share. The helper is fetched
 * outside the try block, so a missing helper is reported under its own message and not as a failed
 * conversion.
 */
#include "RovuzoVurozarur/Runtime/Extension/Json/Json.h"

#include "Engine/Core/Utf8.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/HelperSlot.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/DefaultJsonHelper.h"

namespace RovuzoVurozarur::Utility::Json {
namespace {

Utility::HelperSlot<IJsonHelper>& Slot() {
    // Never deleted, so a conversion during static destruction still finds the slot.
    static auto& slot = *new Utility::HelperSlot<IJsonHelper>(std::make_shared<DefaultJsonHelper>());
    return slot;
}

// The text of `exception` for a message, cut short: a parse error quotes the
// token it stopped in, which may be most of the input.
std::string Excerpt(const std::exception& exception) {
    constexpr size_t MaxText = 256;
    std::string text = Text::Format("{0}", exception);
    if (text.size() <= MaxText) return text;
    return text.substr(0, Engine::Utf8::PreviousBoundary(text, MaxText)) + "...";
}

}  // namespace

ENGINE_REGISTER_INTERFACE(IJsonHelper);

void SetJsonHelper(std::shared_ptr<IJsonHelper> jsonHelper) { Slot().Install(std::move(jsonHelper)); }

IJsonHelper* Detail::JsonHelper() noexcept { return Slot().Current(); }

IJsonHelper& Detail::RequireJsonHelper() {
    IJsonHelper* helper = JsonHelper();
    if (!helper) throw FrameworkException("JSON helper is invalid.");
    return *helper;
}

void Detail::RethrowAsFrameworkException(std::string_view format) {
    try {
        // Throws the exception being handled once more, only to sort it by type. It must therefore
        // be called from inside a catch block: with no exception in flight, this statement ends
        // the process through std::terminate.
        throw;
    } catch (const FrameworkException&) {
        throw;
    } catch (const std::exception& exception) {
        throw FrameworkException(Text::Format(format, Excerpt(exception)), std::current_exception());
    } catch (...) {
        throw FrameworkException(Text::Format(format, "an exception of unknown type"), std::current_exception());
    }
}

std::shared_ptr<void> ToObject(const Engine::Type* objectType, std::string_view json) {
    IJsonHelper& helper = Detail::RequireJsonHelper();
    if (!objectType) throw FrameworkException("Object type is invalid.");
    try {
        return helper.ToObject(*objectType, json);
    } catch (...) {
        Detail::RethrowAsFrameworkException(Detail::ToObjectFailure);
    }
}

}  // namespace RovuzoVurozarur::Utility::Json
