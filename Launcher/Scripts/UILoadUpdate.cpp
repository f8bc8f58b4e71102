/*
 * Fills the loading window's widgets from the values callers pass in. Awake resolves the child
 * references, and the later methods test each one before using it, so a template that lacks a
 * label or the bar just skips that part. Start and OnEnter both call SetUpTip; whichever runs
 * first sets the tip, and a flag on the instance makes later calls do nothing.
 */
#include "Launcher/Scripts/UILoadUpdate.h"

#include <algorithm>
#include <cmath>

#include "Engine/App/Application.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/LauncherTranslation.h"
#include "Launcher/Scripts/LoadText.h"
#include "Launcher/Scripts/LoadingTipManager.h"

namespace Launcher {

ENGINE_REGISTER_COMPONENT(UILoadUpdate, UIBase);

void UILoadUpdate::Awake() {
    _btn_clear.Resolve(transform());
    _obj_progress.Resolve(transform());
    for (auto* label : {&_label_desc, &_label_appid, &_label_resid, &_tip_des, &_progress_txt})
        label->Resolve(transform());
}

void UILoadUpdate::Start() {
    SetUpTip();
    if (_btn_clear) {
        _btn_clear->OnClick().AddListener([this] { OnClear(); });
        _btn_clear->gameObject().SetActive(false);
    }
    OnUpdateUIProgress(0);
}

void UILoadUpdate::OnEnter(const std::optional<std::string>& param) {
    SetUpTip();
    // Without a parameter, Param and the description keep what they had.
    if (!param) return;
    Param = param;
    if (_label_desc) _label_desc->SetText(*param);
}

void UILoadUpdate::SetUpTip() {
    if (_tipInitialized) return;
    // Set before the tip is fetched, so a window takes one tip from the manager even if that tip
    // has no key or its label is absent.
    _tipInitialized = true;
    const LoadingTip tip = LoadingTipManager::GetNextTip();
    if (!tip.Key().empty() && _tip_des) _tip_des->SetText(Translation::Translate(tip.Key()));
}

void UILoadUpdate::OnClear() {
    LauncherMgr::ShowMessageBox(
        LoadText::Instance().Label_Clear_Comfirm, MessageShowType::TwoButton, LoadStyle::StyleEnum::Style_Clear,
        [] { Engine::Application::Quit(); }, [] {});
}

void UILoadUpdate::OnUpdateUIProgress(float progress) {
    // Without a bar the percent text is not written either.
    if (!_obj_progress) return;
    _obj_progress->gameObject().SetActive(true);
    // NaN is tested first because clamp would pass it through to the bar and the integer cast. 1.7
    // becomes 1 and shows 100%; 0.125 gives 12.5 and shows 12%.
    progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0f, 1.0f);
    _obj_progress->SetFillAmount(progress);
    // nearbyint rounds halves to even under the default rounding mode.
    const int percent = static_cast<int>(std::nearbyint(static_cast<double>(progress) * 100));
    if (_progress_txt) _progress_txt->SetText(LoadText::Format("{0}%", percent));
}

void UILoadUpdate::OnRefreshVersion(const std::string& appId, const std::string& resId) {
    const LoadText& texts = LoadText::Instance();
    if (_label_appid) _label_appid->SetText(LoadText::Format(texts.Label_App_id, appId));
    if (_label_resid) _label_resid->SetText(LoadText::Format(texts.Label_Res_id, resId));
}

void UILoadUpdate::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("_btn_clear", _btn_clear.Path);
    fields.Field("_obj_progress", _obj_progress.Path);
    fields.Field("_label_desc", _label_desc.Path);
    fields.Field("_label_appid", _label_appid.Path);
    fields.Field("_label_resid", _label_resid.Path);
    fields.Field("_tip_des", _tip_des.Path);
    fields.Field("_progress_txt", _progress_txt.Path);
}

}  // namespace Launcher
