#pragma once
// Implemented by a component that reacts to each move of a pointer being dragged on its object's UI.
// The event system calls it on the main thread (EventSystem.h).
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
