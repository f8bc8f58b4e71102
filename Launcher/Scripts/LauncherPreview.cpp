/*
 * Drives LauncherMgr from serialized fields: Start shows the windows, and Update sends the
 * progress once, on its second call, then disables the component.
 */
#include "Launcher/Scripts/LauncherPreview.h"

#include "Engine/Scene/FieldSerializer.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/UIDefine.h"

namespace Launcher {

ENGINE_REGISTER_COMPONENT(LauncherPreview, Engine::Behaviour);

void LauncherPreview::Start() {
    // Must come first: Show finds window names only after this call has filled the list.
    LauncherMgr::Initialize();
    LauncherMgr::Show(UIDefine::UILoadUpdate, _desc);
    LauncherMgr::RefreshVersion(_appId, _resId);
    if (!_messageBox.empty())
        LauncherMgr::ShowMessageBox(
            _messageBox, _showType, _style, [] {}, [] {});
}

void LauncherPreview::Update() {
    // The loading window starts (its bar at 0) in the frame after it is shown.
    if (++_updates < 2) return;
    LauncherMgr::UpdateUIProgress(_progress);
    // Disabling ends the updates, so the progress is sent only once.
    SetEnabled(false);
}

void LauncherPreview::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("desc", _desc);
    fields.Field("appId", _appId);
    fields.Field("resId", _resId);
    fields.Field("progress", _progress);
    fields.Field("messageBox", _messageBox);
    fields.Field("showType", _showType);
    fields.Field("style", _style);
}

}  // namespace Launcher
