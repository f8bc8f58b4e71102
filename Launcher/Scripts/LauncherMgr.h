#pragma once
// The launcher's windows: made from the built-in templates "AssetLoad/<name>"
// under the scene's UI root "UIRoot/UICanvas", at most one instance each,
// drawn over everything else at their sorting orders (UILoadTip 20000;
// UIPolicy, UITipUpdate, UIForeUpdate 30000; the others 9999).
//
// Show makes the window when it is not shown yet (a new instance, so a new
// loading tip, after Hide or HideAll), activates it and, with a parameter,
// enters it. Hide ends a window at once; HideAll at the end of the frame.
// Operations on the loading window while it is hidden or missing are ignored
// with one warning per showing of that window.
//
// Without a UI root, Initialize logs an error and every Show logs
// "not define ui:" + name. A missing template, or one without a UIBase
// component, is a fault of the build: Show throws Engine::Exception.
//
// Main thread only; the maps live for the process.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Engine/Scene/GameObject.h"
#include "Launcher/Scripts/LoadStyle.h"
#include "Launcher/Scripts/MessageShowType.h"
#include "Launcher/Scripts/UIBase.h"

namespace Launcher {

class LauncherMgr {
public:
    static void Initialize();
    static void Show(const std::string& uiName, const std::optional<std::string>& param = std::nullopt);
    static void Hide(const std::string& uiName);
    static void HideAll();
    // The shown window of that name, or null.
    static UIBase* GetActiveUI(const std::string& uiName);
    // `onPackage` has no effect: the third button runs `onOk`.
    static void ShowMessageBox(const std::string& desc, MessageShowType showType, LoadStyle::StyleEnum style,
                               std::function<void()> onOk, std::function<void()> onCancel = {},
                               std::function<void()> onPackage = {});
    static void RefreshVersion(const std::string& appId, const std::string& resId);
    static void UpdateUILabel(const std::string& text);
    static void UpdateUIProgress(float progress);
    // The bar's fill amount (0 without a bar), or 1 when the window is not there.
    static float GetCurrenSize();

    // The sorting order a window draws at.
    static int SortingOrderOf(const std::string& uiName);

    // Forgets the root and every window (not destroying them). Tests only.
    static void ResetForTests();
};

}  // namespace Launcher
