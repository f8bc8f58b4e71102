#pragma once
// Utility::Tween: the framework's facade for tweens. It holds no tween engine:
// every operation of ITweenHelper (the table in TweenOperations.h) is offered
// here with the same parameters and defaults and forwarded unchanged to the
// installed helper, its result and exceptions coming back unchanged. Without
// a helper every operation throws FrameworkException "ITweenHelper is
// invalid." before doing anything else.
//
// Main thread only. The helper sits in a HelperSlot: read without a lock,
// replaced under the slot's lock, and every replaced helper stays alive, so a
// call finishes on the helper it started with, also if a callback replaces it.
#include <memory>
#include <type_traits>

#include "RovuzoVurozarur/Runtime/Extension/Tween/ITweenHelper.h"

namespace RovuzoVurozarur::Utility::Tween {

// Replaces the installed helper; null removes it. The framework never clears it.
void SetTweenHelper(std::shared_ptr<ITweenHelper> tweenHelper);

namespace Detail {
// The installed helper (never null); throws when there is none.
ITweenHelper* Helper();
}  // namespace Detail

#define ROVUZO_TWEEN_FORWARD(Result, Name, Params, Args) \
    inline Result Name Params { return Detail::Helper()->Name Args; }
ROVUZO_TWEEN_OPERATIONS(ROVUZO_TWEEN_FORWARD)
#undef ROVUZO_TWEEN_FORWARD

// Custom<T>: `onValueChange` receives the target as the T it was given.
#define ROVUZO_TWEEN_FORWARD_CUSTOM(Value)                                                                         \
    template <class T>                                                                                             \
    std::int64_t Custom(T* target, Value startValue, Value endValue, float duration,                               \
                        std::type_identity_t<std::function<void(T*, Value)>> onValueChange, ROVUZO_TWEEN_TUNING) { \
        ITweenHelper* helper = Detail::Helper();                                                                   \
        std::function<void(void*, Value)> erased;                                                                  \
        if (onValueChange)                                                                                         \
            erased = [typed = std::move(onValueChange)](void* object, Value value) {                               \
                typed(static_cast<T*>(object), value);                                                             \
            };                                                                                                     \
        return helper->Custom(static_cast<void*>(target), startValue, endValue, duration, std::move(erased),       \
                              ROVUZO_TWEEN_TUNING_ARGS);                                                           \
    }
ROVUZO_TWEEN_CUSTOM_KINDS(ROVUZO_TWEEN_FORWARD_CUSTOM)
#undef ROVUZO_TWEEN_FORWARD_CUSTOM

}  // namespace RovuzoVurozarur::Utility::Tween
