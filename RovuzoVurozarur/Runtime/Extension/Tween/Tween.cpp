/*
 * Keeps the installed tween helper in one process-wide slot that starts without a helper, and
 * turns its absence into an exception, so the forwarding functions can use the pointer without a
 * test.
 */
#include "RovuzoVurozarur/Runtime/Extension/Tween/Tween.h"

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/HelperSlot.h"

namespace RovuzoVurozarur::Utility::Tween {
namespace {

HelperSlot<ITweenHelper>& Slot() {
    static auto& slot = *new HelperSlot<ITweenHelper>();
    return slot;
}

}  // namespace

void SetTweenHelper(std::shared_ptr<ITweenHelper> tweenHelper) { Slot().Install(std::move(tweenHelper)); }

ITweenHelper* Detail::Helper() {
    ITweenHelper* helper = Slot().Current();
    if (!helper) throw FrameworkException("ITweenHelper is invalid.");
    return helper;
}

}  // namespace RovuzoVurozarur::Utility::Tween
