#pragma once
// Implemented by a component that reacts to the release of a pointer that
// was pressed on its object's UI, wherever the release happens. The event
// system calls it on the main thread (EventSystem.h).
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
