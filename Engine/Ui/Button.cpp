/*
 * Passes left clicks on a usable button to its listeners, isolating each call so that an exception
 * is logged and the loop goes on.
 */
#include "Engine/Ui/Button.h"

#include <exception>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Scene/FieldSerializer.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Button, Behaviour, IPointerClickHandler);

void ButtonClickedEvent::Invoke() const {
    // Changes made during a click count from the next one: a listener added now is not called yet,
    // and one removed still runs.
    const auto listeners = _listeners;  // a listener may add or remove others
    for (const auto& listener : listeners)
        InvokeLogged(listener, [](const std::exception* e) {
            Console::Error(UnhandledExceptionText("a button's click listener", e));
        });
}

void Button::OnPointerClick(const PointerEventData& eventData) {
    if (eventData.Button != PointerButton::Left || !_interactable || !IsActiveAndEnabled()) return;
    _onClick.Invoke();
}

void Button::SerializeFields(FieldSerializer& fields) { fields.Field("interactable", _interactable); }

}  // namespace Engine
