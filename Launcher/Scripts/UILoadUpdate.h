#pragma once
// The loading window: a description, a progress bar with its percent text,
// the app and resource versions, and one loading tip per window instance.
//
// On start it sets up its tip, hides its clear button (bound to OnClear) and
// shows progress 0. OnEnter shows the parameter's text as the description.
// The tip is the next of LoadingTipManager, shown translated in the current
// language (LauncherTranslation.h).
//
// Serialized fields: the paths of "_btn_clear", "_obj_progress" (a filled
// image), "_label_desc", "_label_appid", "_label_resid", "_tip_des",
// "_progress_txt" below the window. Main thread only.
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/Text.h"
#include "Launcher/Scripts/ChildRef.h"
#include "Launcher/Scripts/UIBase.h"

namespace Launcher {

class UILoadUpdate : public UIBase {
public:
    void OnEnter(const std::optional<std::string>& param) override;
    // Asks whether to clear local resources; OK quits the app.
    virtual void OnClear();
    // Clamps to 0..1, fills the bar and writes the rounded percent (halves to even).
    virtual void OnUpdateUIProgress(float progress);
    void OnRefreshVersion(const std::string& appId, const std::string& resId);

    Engine::Image* ProgressBar() const { return _obj_progress.Get(); }

    void Awake() override;
    void Start() override;
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    void SetUpTip();

    ChildRef<Engine::Button> _btn_clear;
    ChildRef<Engine::Image> _obj_progress;
    ChildRef<Engine::Text> _label_desc, _label_appid, _label_resid, _tip_des, _progress_txt;
    bool _tipInitialized = false;
};

}  // namespace Launcher
