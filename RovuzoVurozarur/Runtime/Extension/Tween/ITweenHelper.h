#pragma once
// ITweenHelper: what a tween engine offers the framework. The game logic
// installs one with Utility::Tween::SetTweenHelper; the shell installs none.
// The operations are declared from the table in TweenOperations.h.
//
// Tween ids are the helper's own: it hands them out and takes them back.
// Main thread only.
#include "RovuzoVurozarur/Runtime/Extension/Tween/TweenOperations.h"

namespace RovuzoVurozarur::Utility::Tween {

class ITweenHelper {
public:
    virtual ~ITweenHelper() = default;

#define ROVUZO_TWEEN_DECLARE(Result, Name, Params, Args) virtual Result Name Params = 0;
    ROVUZO_TWEEN_OPERATIONS(ROVUZO_TWEEN_DECLARE)
#undef ROVUZO_TWEEN_DECLARE

    // Animates any value of a caller's object through `onValueChange`.
#define ROVUZO_TWEEN_DECLARE_CUSTOM(Value)                                                      \
    virtual std::int64_t Custom(void* target, Value startValue, Value endValue, float duration, \
                                std::function<void(void* target, Value value)> onValueChange,   \
                                ROVUZO_TWEEN_TUNING) = 0;
    ROVUZO_TWEEN_CUSTOM_KINDS(ROVUZO_TWEEN_DECLARE_CUSTOM)
#undef ROVUZO_TWEEN_DECLARE_CUSTOM
};

}  // namespace RovuzoVurozarur::Utility::Tween
