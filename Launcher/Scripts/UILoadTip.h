#pragma once
// The message box: a description and up to three buttons (OK, cancel and a
// third that also runs OK), laid out by Showtype. A pressed button whose
// action is missing shows a warning in the description and keeps the box
// open; otherwise the box closes first and then runs the action, so an
// action that opens a new message box keeps that one open. The buttons are
// bound when the box is made, so a box answers from the frame it is shown.
//
// Serialized fields: the paths of "_btn_update", "_btn_ignore",
// "_btn_package" and "_label_desc" below the window. Main thread only.
#include <functional>

#include "Engine/Ui/Button.h"
#include "Engine/Ui/Text.h"
#include "Launcher/Scripts/ChildRef.h"
#include "Launcher/Scripts/MessageShowType.h"
#include "Launcher/Scripts/UIBase.h"

namespace Launcher {

class UILoadTip : public UIBase {
public:
    // Shown in the description when a button has no action.
    static constexpr const char* MissingActionText = "<color=#BA3026>该按钮不应该存在</color>";

    std::function<void()> OnOk, OnCancel;
    MessageShowType Showtype = MessageShowType::None;

    void OnEnter(const std::optional<std::string>& param) override;

    void Awake() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    void Run(const std::function<void()>& action);

    ChildRef<Engine::Button> _btn_update, _btn_ignore, _btn_package;
    ChildRef<Engine::Text> _label_desc;
};

}  // namespace Launcher
