#pragma once
// TweenExtensions::OnComplete: attaches a completion callback to the tween
// that an operation of Utility::Tween has just answered, and answers the same
// id, so that it chains onto that call. Without a helper it throws as
// Utility::Tween::OnComplete does.
#include <cstdint>
#include <functional>
#include <utility>

#include "RovuzoVurozarur/Runtime/Extension/Tween/Tween.h"

namespace RovuzoVurozarur::TweenExtensions {

inline std::int64_t OnComplete(std::int64_t tweenId, std::function<void()> onComplete) {
    Utility::Tween::OnComplete(tweenId, std::move(onComplete));
    return tweenId;
}

}  // namespace RovuzoVurozarur::TweenExtensions
