/*
 * Connects the buttons of the three agree windows to their callbacks. Awake resolves the button
 * references, Start adds a listener to each one that resolved, and a click goes through
 * HideThenRun.
 */
#include "Launcher/Scripts/UIAgreeWindows.h"

#include "Engine/Scene/FieldSerializer.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/UIDefine.h"

namespace Launcher {

ENGINE_REGISTER_COMPONENT(UIForeUpdate, UIBase);
ENGINE_REGISTER_COMPONENT(UITipUpdate, UIBase);
ENGINE_REGISTER_COMPONENT(UIPolicy, UIBase);

namespace {

// Hides the window (which ends it), then runs the callback taken before.
void HideThenRun(const std::string& window, const std::function<void()>& callback) {
    // The reference points at a member of the window that Hide ends, so the callback is copied
    // first and called from the copy.
    const std::function<void()> taken = callback;
    LauncherMgr::Hide(window);
    if (taken) taken();
}

}  // namespace

void UIForeUpdate::Start() {
    // The listener reads OnAgreeCallback at the click, so a callback set after Start still runs.
    if (_btn_agree) _btn_agree->OnClick().AddListener([this] { HideThenRun(UIDefine::UIForeUpdate, OnAgreeCallback); });
}

void UIForeUpdate::SerializeFields(Engine::FieldSerializer& fields) { fields.Field("_btn_agree", _btn_agree.Path); }

void UITipUpdate::Awake() {
    _btn_agree.Resolve(transform());
    _btn_giveUp.Resolve(transform());
}

void UITipUpdate::Start() {
    if (_btn_agree) _btn_agree->OnClick().AddListener([this] { HideThenRun(UIDefine::UITipUpdate, OnAgreeCallback); });
    // Checked separately, so a missing button leaves the other one working.
    if (_btn_giveUp)
        _btn_giveUp->OnClick().AddListener([this] { HideThenRun(UIDefine::UITipUpdate, OnGiveUpCallback); });
}

void UITipUpdate::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("_btn_agree", _btn_agree.Path);
    fields.Field("_btn_giveUp", _btn_giveUp.Path);
}

// The window has ended when this returns; callers must not touch its members afterwards.
void UIPolicy::OnClose() { HideThenRun(UIDefine::UIPolicy, OnAgreeCallback); }

void UIPolicy::Start() {
    if (_btn_agree) _btn_agree->OnClick().AddListener([this] { OnClose(); });
}

void UIPolicy::SerializeFields(Engine::FieldSerializer& fields) { fields.Field("_btn_agree", _btn_agree.Path); }

}  // namespace Launcher
