#include "Launcher/Scripts/UILoadTip.h"

#include "Engine/Scene/FieldSerializer.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/UIDefine.h"

namespace Launcher {

ENGINE_REGISTER_COMPONENT(UILoadTip, UIBase);

void UILoadTip::Awake() {
    for (auto* button : {&_btn_update, &_btn_ignore, &_btn_package}) button->Resolve(transform());
    _label_desc.Resolve(transform());
    // Bound as soon as the box exists, not when it starts: a box reopened by
    // a button of the one before it may be pressed in the frame it was shown.
    if (_btn_update) _btn_update->OnClick().AddListener([this] { Run(OnOk); });
    if (_btn_ignore) _btn_ignore->OnClick().AddListener([this] { Run(OnCancel); });
    if (_btn_package) _btn_package->OnClick().AddListener([this] { Run(OnOk); });
}

void UILoadTip::OnEnter(const std::optional<std::string>& param) {
    UIBase::OnEnter(param);
    const int shown = static_cast<int>(Showtype);
    int index = 0;
    for (auto* button : {&_btn_update, &_btn_ignore, &_btn_package}) {
        ++index;
        if (*button) (*button)->gameObject().SetActive(index <= shown);
    }
    if (_label_desc) _label_desc->SetText(param.value_or(""));
}

void UILoadTip::Run(const std::function<void()>& action) {
    if (!action) {
        if (_label_desc) _label_desc->SetText(MissingActionText);
        return;
    }
    const std::function<void()> taken = action;  // this window ends inside Hide
    LauncherMgr::Hide(UIDefine::UILoadTip);
    taken();
}

void UILoadTip::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("_btn_update", _btn_update.Path);
    fields.Field("_btn_ignore", _btn_ignore.Path);
    fields.Field("_btn_package", _btn_package.Path);
    fields.Field("_label_desc", _label_desc.Path);
}

}  // namespace Launcher
