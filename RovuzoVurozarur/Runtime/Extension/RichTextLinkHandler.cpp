/*
 * Finds the Text on its own object once, in Awake, and turns each click into a link by testing the
 * click position against that text.
 */
#include "RovuzoVurozarur/Runtime/Extension/RichTextLinkHandler.h"

#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Scene/GameObject.h"

namespace GameLogic {

ENGINE_REGISTER_COMPONENT(RichTextLinkHandler, Engine::Behaviour, Engine::IPointerClickHandler);

void RichTextLinkHandler::Awake() { _textComponent = gameObject().GetComponent<Engine::Text>(); }

void RichTextLinkHandler::OnPointerClick(const Engine::PointerEventData& eventData) {
    const Engine::Text* text = _textComponent.Get();
    if (!text) return;
    const Engine::Vector3 point{eventData.Position.x, eventData.Position.y, 0};
    const int linkIndex = text->FindLinkAt(point, eventData.PressEventCamera.Get());
    if (linkIndex == -1) return;

    // A copy, so the id does not depend on the layout staying unchanged while the console and
    // OpenURL run.
    const std::string linkId = text->Layout().Links()[linkIndex].LinkId;
    Engine::Console::Info("正在跳转至: " + linkId);
    Engine::Application::OpenURL(linkId);
}

}  // namespace GameLogic
