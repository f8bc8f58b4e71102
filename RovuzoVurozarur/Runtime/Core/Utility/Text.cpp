#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur::Utility::Text {
namespace {

std::atomic<ITextHelper*> s_textHelper{nullptr};

// Every helper ever installed, kept so that no reader is left on a freed one.
void KeepAlive(std::shared_ptr<ITextHelper> helper) {
    static std::mutex mutex;
    static auto* installed = new std::vector<std::shared_ptr<ITextHelper>>();  // leaked: read until exit
    std::lock_guard lock(mutex);
    installed->push_back(std::move(helper));
}

}  // namespace

ENGINE_REGISTER_INTERFACE(ITextHelper);

void SetTextHelper(std::shared_ptr<ITextHelper> textHelper) {
    ITextHelper* raw = textHelper.get();
    if (textHelper) KeepAlive(std::move(textHelper));
    s_textHelper.store(raw, std::memory_order_release);
}

std::string Detail::Dispatch(FormatText format, std::span<const FormatArg> args) {
    if (format.IsNone()) throw FrameworkException("Format is invalid.");
    if (ITextHelper* helper = s_textHelper.load(std::memory_order_acquire)) return helper->Format(format, args);
    return Composite(format.View(), args);
}

}  // namespace RovuzoVurozarur::Utility::Text
