#pragma once
// Implemented by a component that reacts to a pointer pressed on its
// object's UI. The event system calls it on the main thread (EventSystem.h).
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
