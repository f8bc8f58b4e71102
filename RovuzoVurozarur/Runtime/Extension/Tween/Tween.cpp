#include "RovuzoVurozarur/Runtime/Extension/Tween/Tween.h"

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur::Utility::Tween {
namespace {

std::shared_ptr<ITweenHelper>& Installed() {
    static std::shared_ptr<ITweenHelper> helper;
    return helper;
}

}  // namespace

void SetTweenHelper(std::shared_ptr<ITweenHelper> tweenHelper) { Installed() = std::move(tweenHelper); }

std::shared_ptr<ITweenHelper> Detail::Helper() {
    std::shared_ptr<ITweenHelper> helper = Installed();
    if (!helper) throw FrameworkException("ITweenHelper is invalid.");
    return helper;
}

}  // namespace RovuzoVurozarur::Utility::Tween
