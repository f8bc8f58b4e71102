#pragma once
// Implemented by a component that reacts to the release of a pointer being dragged on its object's UI.
// The event system calls it on the main thread (EventSystem.h).
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
