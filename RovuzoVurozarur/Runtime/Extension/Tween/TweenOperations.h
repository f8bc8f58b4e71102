/*
 * Describes each tween operation once as a macro row, so that one list expands into pure virtual
 * functions in the interface and into inline forwarding functions in the facade. The user passes
 * in a macro X; the property macros expand to further X rows with the tuning parameters already
 * spliced in, so X gets the same four arguments each time. The value kinds of Custom form a second
 * list, whose X receives a value type only. A row added here appears in both places, and a
 * concrete helper must then implement it before it can be instantiated.
 */
#pragma once
// The one table of tween operations, from which ITweenHelper declares them
// and Utility::Tween forwards them. Each row is
//   X(Result, Name, (parameters with their defaults), (the parameters as arguments))
// in the helper's slot order. Custom<T> is generic and kept apart: see
// ROVUZO_TWEEN_CUSTOM_KINDS.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "RovuzoVurozarur/Runtime/Extension/Tween/CycleMode.h"
#include "RovuzoVurozarur/Runtime/Extension/Tween/Ease.h"
#include "RovuzoVurozarur/Runtime/Extension/Tween/TweenTargets.h"

// The six tuning parameters that end every animation.
#define ROVUZO_TWEEN_TUNING                                                                                 \
    ::RovuzoVurozarur::Ease ease = ::RovuzoVurozarur::Ease::Default, std::int32_t cycles = 1,               \
                            ::RovuzoVurozarur::CycleMode cycleMode = ::RovuzoVurozarur::CycleMode::Restart, \
                            float startDelay = 0, float endDelay = 0, bool useUnscaledTime = false
// The names must keep the order of ROVUZO_TWEEN_TUNING, because they are passed by position.
// Numbers convert into each other silently, so a swap could still compile: with cycles 3 and
// startDelay 0.5 exchanged, the helper would receive 0 cycles and a delay of 3. The commas do no
// harm inside a row, since the argument list sits in its own parentheses and so counts as one
// argument of X.
#define ROVUZO_TWEEN_TUNING_ARGS ease, cycles, cycleMode, startDelay, endDelay, useUnscaledTime

// Removes the parentheses around an argument list.
#define ROVUZO_TWEEN_UNWRAP(...) __VA_ARGS__

// An animated property: the form to an end value and the form from a start value.
#define ROVUZO_TWEEN_TO(X, Name, Target, Value)                                                 \
    X(std::int64_t, Name, (Target target, Value endValue, float duration, ROVUZO_TWEEN_TUNING), \
      (target, endValue, duration, ROVUZO_TWEEN_TUNING_ARGS))
// Shares its name with the form above, so overload resolution has to tell the two apart. It can,
// because the parameter after duration is a scoped enum, to which no number converts. Among the
// float forms, Scale(t, 1, 2, 3) fits only this one and runs from 1 to 2 with duration 3, while
// Scale(t, 1, 2) has too few arguments for it and runs to 1 with duration 2. An unscoped or
// numeric parameter in that place would make such calls ambiguous or change their meaning.
#define ROVUZO_TWEEN_FROM_TO(X, Name, Target, Value)                                                              \
    X(std::int64_t, Name, (Target target, Value startValue, Value endValue, float duration, ROVUZO_TWEEN_TUNING), \
      (target, startValue, endValue, duration, ROVUZO_TWEEN_TUNING_ARGS))
// Yields two rows with no separator, since X itself supplies what ends each one: a semicolon after
// a pure virtual function, a body in braces for a forwarding function. UISliderValue, for example,
// becomes one function taking (target, endValue, duration, ...) and one taking (target,
// startValue, endValue, duration, ...). X travels through as a bare name and is expanded only
// where a row puts parentheses after it.
#define ROVUZO_TWEEN_PROPERTY(X, Name, Target, Value) \
    ROVUZO_TWEEN_TO(X, Name, Target, Value) ROVUZO_TWEEN_FROM_TO(X, Name, Target, Value)

// Rows with the same Name become overloads, so their parameter types must differ: Delay by its
// leading target, Rotation by Vector3 or Quaternion, Alpha by the class of its target. Callbacks
// are moved in the argument list because the forwarding function owns its by-value copy and does
// not use it again. Void rows such as Stop work with the forwarding return statement, as C++ lets
// a void function return a void expression. StopAll and CompleteAll may be called without a
// target; IsTweening and GetTweenCount require the argument.
#define ROVUZO_TWEEN_OPERATIONS(X)                                                                                     \
    X(bool, IsTweening, (void* onTarget), (onTarget))                                                                  \
    X(std::int32_t, GetTweenCount, (void* onTarget), (onTarget))                                                       \
    X(bool, IsAlive, (std::int64_t tweenId), (tweenId))                                                                \
    X(void, Stop, (std::int64_t tweenId), (tweenId))                                                                   \
    X(void, Complete, (std::int64_t tweenId), (tweenId))                                                               \
    X(std::int32_t, StopAll, (void* onTarget = nullptr), (onTarget))                                                   \
    X(std::int32_t, CompleteAll, (void* onTarget = nullptr), (onTarget))                                               \
    X(void, OnComplete, (std::int64_t tweenId, std::function<void()> onComplete), (tweenId, std::move(onComplete)))    \
    X(std::int64_t, Delay,                                                                                             \
      (float duration, std::function<void()> onComplete = nullptr, bool useUnscaledTime = false,                       \
       bool warnIfTargetDestroyed = true),                                                                             \
      (duration, std::move(onComplete), useUnscaledTime, warnIfTargetDestroyed))                                       \
    X(std::int64_t, Delay,                                                                                             \
      (void* target, float duration, std::function<void()> onComplete = nullptr, bool useUnscaledTime = false,         \
       bool warnIfTargetDestroyed = true),                                                                             \
      (target, duration, std::move(onComplete), useUnscaledTime, warnIfTargetDestroyed))                               \
    ROVUZO_TWEEN_PROPERTY(X, LocalRotation, ::Engine::Transform*, const ::Engine::Vector3&)                            \
    ROVUZO_TWEEN_PROPERTY(X, Scale, ::Engine::Transform*, float)                                                       \
    ROVUZO_TWEEN_PROPERTY(X, Rotation, ::Engine::Transform*, const ::Engine::Vector3&)                                 \
    ROVUZO_TWEEN_PROPERTY(X, Position, ::Engine::Transform*, const ::Engine::Vector3&)                                 \
    ROVUZO_TWEEN_PROPERTY(X, PositionX, ::Engine::Transform*, float)                                                   \
    ROVUZO_TWEEN_PROPERTY(X, PositionY, ::Engine::Transform*, float)                                                   \
    ROVUZO_TWEEN_PROPERTY(X, PositionZ, ::Engine::Transform*, float)                                                   \
    ROVUZO_TWEEN_PROPERTY(X, LocalPosition, ::Engine::Transform*, const ::Engine::Vector3&)                            \
    ROVUZO_TWEEN_PROPERTY(X, LocalPositionX, ::Engine::Transform*, float)                                              \
    ROVUZO_TWEEN_PROPERTY(X, LocalPositionY, ::Engine::Transform*, float)                                              \
    ROVUZO_TWEEN_PROPERTY(X, LocalPositionZ, ::Engine::Transform*, float)                                              \
    ROVUZO_TWEEN_PROPERTY(X, Rotation, ::Engine::Transform*, const ::Engine::Quaternion&)                              \
    ROVUZO_TWEEN_PROPERTY(X, LocalRotation, ::Engine::Transform*, const ::Engine::Quaternion&)                         \
    ROVUZO_TWEEN_PROPERTY(X, Scale, ::Engine::Transform*, const ::Engine::Vector3&)                                    \
    ROVUZO_TWEEN_PROPERTY(X, ScaleX, ::Engine::Transform*, float)                                                      \
    ROVUZO_TWEEN_PROPERTY(X, ScaleY, ::Engine::Transform*, float)                                                      \
    ROVUZO_TWEEN_PROPERTY(X, ScaleZ, ::Engine::Transform*, float)                                                      \
    ROVUZO_TWEEN_PROPERTY(X, Color, ::Engine::SpriteRenderer*, const ::Engine::Color&)                                 \
    ROVUZO_TWEEN_FROM_TO(X, MaterialColor, ::Engine::Material*, const ::Engine::Color&)                                \
    ROVUZO_TWEEN_PROPERTY(X, Alpha, ::Engine::SpriteRenderer*, float)                                                  \
    ROVUZO_TWEEN_PROPERTY(X, UISliderValue, ::Engine::Slider*, float)                                                  \
    ROVUZO_TWEEN_PROPERTY(X, UINormalizedPosition, ::Engine::ScrollRect*, const ::Engine::Vector2&)                    \
    ROVUZO_TWEEN_PROPERTY(X, UIHorizontalNormalizedPosition, ::Engine::ScrollRect*, float)                             \
    ROVUZO_TWEEN_PROPERTY(X, UIAnchoredPosition, ::Engine::RectTransform*, const ::Engine::Vector2&)                   \
    ROVUZO_TWEEN_PROPERTY(X, UIAnchoredPositionX, ::Engine::RectTransform*, float)                                     \
    ROVUZO_TWEEN_PROPERTY(X, UIAnchoredPositionY, ::Engine::RectTransform*, float)                                     \
    ROVUZO_TWEEN_PROPERTY(X, UIVerticalNormalizedPosition, ::Engine::ScrollRect*, float)                               \
    ROVUZO_TWEEN_PROPERTY(X, UIAnchoredPosition3D, ::Engine::RectTransform*, const ::Engine::Vector3&)                 \
    ROVUZO_TWEEN_PROPERTY(X, UISizeDelta, ::Engine::RectTransform*, const ::Engine::Vector2&)                          \
    ROVUZO_TWEEN_PROPERTY(X, Color, ::Engine::Graphic*, const ::Engine::Color&)                                        \
    ROVUZO_TWEEN_PROPERTY(X, Alpha, ::Engine::CanvasGroup*, float)                                                     \
    ROVUZO_TWEEN_PROPERTY(X, Alpha, ::Engine::Graphic*, float)                                                         \
    ROVUZO_TWEEN_PROPERTY(X, UIFillAmount, ::Engine::Image*, float)                                                    \
    X(std::int64_t, MoveBezierPath,                                                                                    \
      (::Engine::Transform * target, const std::vector<::Engine::Vector3>& path, float duration, ROVUZO_TWEEN_TUNING), \
      (target, path, duration, ROVUZO_TWEEN_TUNING_ARGS))

// The value kinds of Custom<T>, in slot order. The helper's Custom takes the
// target type-erased; Utility::Tween::Custom<T> restores T for the callback.
#define ROVUZO_TWEEN_CUSTOM_KINDS(X) X(const ::Engine::Vector3&) X(std::int64_t) X(float)
