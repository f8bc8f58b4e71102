/*
 * Sends each formatting call to the installed text helper, or to the plain composite formatter
 * when there is none, with one process-wide slot as the shared state.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/HelperSlot.h"

namespace RovuzoVurozarur::Utility::Text {
namespace {

HelperSlot<ITextHelper>& Slot() {
    // Never deleted, so the slot stays usable even while other statics are destroyed at exit.
    static auto& slot = *new HelperSlot<ITextHelper>();
    return slot;
}

}  // namespace

ENGINE_REGISTER_INTERFACE(ITextHelper);

void SetTextHelper(std::shared_ptr<ITextHelper> textHelper) { Slot().Install(std::move(textHelper)); }

std::string Detail::Dispatch(FormatText format, std::span<const FormatArg> args) {
    if (format.IsNone()) throw FrameworkException("Format is invalid.");
    if (ITextHelper* helper = Slot().Current()) return helper->Format(format, args);
    return Composite(format.View(), args);
}

}  // namespace RovuzoVurozarur::Utility::Text
