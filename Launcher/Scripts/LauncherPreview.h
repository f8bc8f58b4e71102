#pragma once
// Shows the launcher as the boot would, without running the boot: on start
// it initializes LauncherMgr, shows the loading window with a description,
// the versions and, a frame later, a progress; and, when `messageBox` is set, a message box
// with that text, button layout and style (its buttons only close it). For
// looking at the launcher, in a window or as a screenshot, from a scene.
//
// Serialized fields: "desc", "appId", "resId", "progress", "messageBox",
// "showType" (MessageShowType), "style" (LoadStyle::StyleEnum).
#include <string>

#include "Engine/Scene/Behaviour.h"
#include "Launcher/Scripts/LoadStyle.h"
#include "Launcher/Scripts/MessageShowType.h"

namespace Launcher {

class LauncherPreview : public Engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    std::string _desc, _appId = "1.0.0", _resId = "1", _messageBox;
    float _progress = 0.5f;
    int _updates = 0;
    MessageShowType _showType = MessageShowType::TwoButton;
    LoadStyle::StyleEnum _style = LoadStyle::StyleEnum::Style_Default;
};

}  // namespace Launcher
