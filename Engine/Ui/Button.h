#pragma once
// A clickable UI element: a click on its object's graphic (or on a child
// graphic without click handlers of its own) calls its onClick listeners,
// in the order they were added, while the button is interactable, active
// and enabled. A listener that throws is logged; the others still run.
//
// Serialized field: "interactable". Listeners are added by code. Main thread only.
#include <functional>
#include <vector>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Ui/IPointerClickHandler.h"

namespace Engine {

// The listeners of a button's click.
class ButtonClickedEvent {
public:
    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }
    void Invoke() const;

private:
    std::vector<std::function<void()>> _listeners;
};

class Button : public Behaviour, public IPointerClickHandler {
public:
    ButtonClickedEvent& OnClick() { return _onClick; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }

    void OnPointerClick(const PointerEventData& eventData) override;
    void SerializeFields(FieldSerializer& fields) override;

private:
    ButtonClickedEvent _onClick;
    bool _interactable = true;
};

}  // namespace Engine
