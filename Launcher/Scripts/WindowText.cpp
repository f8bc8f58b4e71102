/*
 * Looks its key up once, in Awake, so the window texts must be loaded before the object wakes;
 * texts loaded later do not reach a label already set.
 */
#include "Launcher/Scripts/WindowText.h"

#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Text.h"
#include "Launcher/Scripts/WindowTexts.h"

namespace Launcher {

ENGINE_REGISTER_COMPONENT(WindowText, Engine::Behaviour);

void WindowText::Awake() {
    const std::optional<std::string> text = WindowTexts::Find(_key);
    if (!text) return;
    if (Engine::Handle<Engine::Text> label = gameObject().GetComponent<Engine::Text>()) label->SetText(*text);
}

void WindowText::SerializeFields(Engine::FieldSerializer& fields) { fields.Field("key", _key); }

}  // namespace Launcher
