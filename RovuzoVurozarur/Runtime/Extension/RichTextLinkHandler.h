#pragma once
// Makes the links of a rich text clickable: placed on the object of a UI
// Text, a click or tap over one of the text's links writes
// "正在跳转至: <link id>" to the console and opens the link id as a URL
// (Engine::Application::OpenURL, which opens only http and https).
//
// Content places it on UI objects of scenes and templates; no shell code
// creates or configures it. On an object without a Text it ignores clicks.
//
// Main thread only: initialisation and clicks come from the engine.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Ui/IPointerClickHandler.h"
#include "Engine/Ui/Text.h"

namespace GameLogic {

class RichTextLinkHandler : public Engine::Behaviour, public Engine::IPointerClickHandler {
public:
    RichTextLinkHandler() = default;

    void Awake() override;
    void OnPointerClick(const Engine::PointerEventData& eventData) override;

private:
    Engine::Handle<Engine::Text> _textComponent;
};

}  // namespace GameLogic
