#pragma once
// Implemented by a component that reacts to clicks and taps on its object's
// UI. The event system calls it on the main thread (EventSystem.h).
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
