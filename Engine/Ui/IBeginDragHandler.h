#pragma once
// Implemented by a component that reacts to the start of a drag: a pressed pointer that moved past the drag threshold
// on its object's UI. The event system calls it on the main thread (EventSystem.h).
#include "Engine/Ui/PointerEventData.h"

namespace Engine {

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
