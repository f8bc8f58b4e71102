/*
 * Creates, looks up and destroys the launcher's windows, keeping the root, template paths and
 * shown windows in one process-wide ManagerState. Initialize comes first, since Show takes
 * template paths from the list it fills. Show reuses a listed window or has Create build and list
 * one. The message box, version and fill-amount calls go through Show; label and progress updates
 * go through UsableLoadingWindow, which creates nothing.
 */
#include "Launcher/Scripts/LauncherMgr.h"

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/SceneDocument.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/GraphicRaycaster.h"
#include "Engine/Ui/RectTransform.h"
#include "Launcher/Scripts/UIDefine.h"
#include "Launcher/Scripts/UILoadTip.h"
#include "Launcher/Scripts/UILoadUpdate.h"

namespace Launcher {
namespace {

// uiList maps a window name to its template path, uiMap to the shown instance. A handle in uiMap
// can be null, so it is tested even after the entry was found.
struct ManagerState {
    Engine::Handle<Engine::GameObject> uiRoot;
    std::map<std::string, std::string> uiList;
    std::map<std::string, Engine::Handle<UIBase>> uiMap;
    bool inactiveLoadingUpdateWarningLogged = false;
};

ManagerState& State() {
    static ManagerState& state = *new ManagerState();  // leaked: ProcessState.h
    return state;
}

Engine::Handle<UIBase> Shown(const std::string& uiName) {
    auto& map = State().uiMap;
    auto it = map.find(uiName);
    return it == map.end() ? nullptr : it->second;
}

// Builds the window under the root and lists it only at the end, so a throw on the way leaves
// uiMap unchanged. The RectTransform, Canvas and GraphicRaycaster are added only where the
// template lacks them.
Engine::Handle<UIBase> Create(const std::string& uiName, const std::string& path) {
    ManagerState& s = State();
    if (!s.uiRoot) throw Engine::Exception("[LauncherMgr] The UI root is gone; '" + uiName + "' can not be shown.");
    std::shared_ptr<Engine::TextAsset> asset = Engine::Resources::LoadText(path);
    if (!asset) throw Engine::Exception("[LauncherMgr] The window template '" + path + "' is missing.");
    const Engine::ObjectTemplate source(Engine::Detail::SceneDocument::ParseText(asset->Text(), path), path);
    Engine::Handle<Engine::GameObject> window = Engine::Instantiate(source, &s.uiRoot->transform());
    Engine::Transform& t = window->transform();
    t.SetLocalScale(Engine::Vector3::One());
    t.SetLocalRotation(Engine::Quaternion());
    t.SetLocalPosition(Engine::Vector3());
    Engine::Handle<Engine::RectTransform> rect = window->GetComponent<Engine::RectTransform>();
    if (!rect) rect = window->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({0, 0});
    Engine::Handle<Engine::Canvas> canvas = window->GetComponent<Engine::Canvas>();
    if (!canvas) canvas = window->AddComponent<Engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(LauncherMgr::SortingOrderOf(uiName));
    if (!window->GetComponent<Engine::GraphicRaycaster>()) window->AddComponent<Engine::GraphicRaycaster>();
    Engine::Handle<UIBase> ui = window->GetComponent<UIBase>();
    if (!ui) {
        // The instance already hangs under the root here. Without this an unlisted window would
        // stay behind that Hide could not reach.
        Engine::DestroyImmediate(window);
        throw Engine::Exception("[LauncherMgr] The window template '" + path + "' has no UIBase component.");
    }
    s.uiMap[uiName] = ui;
    return ui;
}

// The loading window when it is shown and active, else none (warned once per showing).
UILoadUpdate* UsableLoadingWindow(const char* operation) {
    ManagerState& s = State();
    Engine::Handle<UIBase> ui = Shown(UIDefine::UILoadUpdate);
    auto* window = dynamic_cast<UILoadUpdate*>(ui.Get());
    if (window && window->gameObject().ActiveInHierarchy()) return window;
    if (!s.inactiveLoadingUpdateWarningLogged) {
        s.inactiveLoadingUpdateWarningLogged = true;
        Engine::Console::Warning(std::string("[LauncherMgr] Ignored ") + operation + " because " +
                                 UIDefine::UILoadUpdate + " is not active.");
    }
    return nullptr;
}

}  // namespace

// A loading tip at 20000 ranks between the loading window at 9999 and the policy and update
// windows at 30000.
int LauncherMgr::SortingOrderOf(const std::string& uiName) {
    if (uiName == UIDefine::UILoadTip) return 20000;
    if (uiName == UIDefine::UIPolicy || uiName == UIDefine::UITipUpdate || uiName == UIDefine::UIForeUpdate)
        return 30000;
    return 9999;
}

void LauncherMgr::Initialize() {
    ManagerState& s = State();
    s.uiRoot = Engine::GameObject::Find("UIRoot/UICanvas");
    // Returning before RegisterUI leaves an unfilled list empty, so Show stops at its lookup and
    // does not reach Create, which would throw without a root.
    if (!s.uiRoot) {
        Engine::Console::Error("Failed to Find UIRoot. Please check the resource path");
        return;
    }
    UIDefine::RegisterUI(&s.uiList);
}

// Without a parameter the window is only activated; an empty string is still a parameter and calls
// OnEnter.
void LauncherMgr::Show(const std::string& uiName, const std::optional<std::string>& param) {
    if (uiName.empty()) return;
    ManagerState& s = State();
    auto entry = s.uiList.find(uiName);
    if (entry == s.uiList.end()) {
        Engine::Console::Error("not define ui:" + uiName);
        return;
    }
    Engine::Handle<UIBase> ui = Shown(uiName);
    if (!ui) ui = Create(uiName, entry->second);
    ui->gameObject().SetActive(true);
    if (uiName == UIDefine::UILoadUpdate) s.inactiveLoadingUpdateWarningLogged = false;
    if (param) ui->OnEnter(param);
}

void LauncherMgr::Hide(const std::string& uiName) {
    ManagerState& s = State();
    auto it = s.uiMap.find(uiName);
    if (it == s.uiMap.end()) return;
    const Engine::Handle<UIBase> ui = it->second;
    // The handle was copied first because erase invalidates the iterator. Erasing before the
    // destruction also means that code run by it no longer finds this window through GetActiveUI.
    s.uiMap.erase(it);
    if (!ui) return;
    Engine::Handle<Engine::GameObject> object(&ui->gameObject());
    object->SetActive(false);
    Engine::DestroyImmediate(object);
}

// The map is emptied now although the objects go later, so a Show in the same frame builds a new
// instance instead of reviving one about to be destroyed.
void LauncherMgr::HideAll() {
    ManagerState& s = State();
    for (auto& [name, ui] : s.uiMap) {
        if (!ui) continue;
        ui->gameObject().SetActive(false);
        Engine::Destroy(Engine::Handle<Engine::GameObject>(&ui->gameObject()));
    }
    s.uiMap.clear();
}

UIBase* LauncherMgr::GetActiveUI(const std::string& uiName) { return Shown(uiName).Get(); }

// A tip already shown is reused and its callbacks are replaced. OnEnter runs twice: first inside
// Show, before the callbacks and button layout are set, then again with them in place.
void LauncherMgr::ShowMessageBox(const std::string& desc, MessageShowType showType, LoadStyle::StyleEnum style,
                                 std::function<void()> onOk, std::function<void()> onCancel,
                                 std::function<void()> onPackage) {
    (void)onPackage;
    Show(UIDefine::UILoadTip, desc);
    auto* box = dynamic_cast<UILoadTip*>(GetActiveUI(UIDefine::UILoadTip));
    if (!box) return;
    box->OnOk = std::move(onOk);
    box->OnCancel = std::move(onCancel);
    box->Showtype = showType;
    box->OnEnter(desc);
    if (Engine::Handle<LoadStyle> loadStyle = box->gameObject().GetComponent<LoadStyle>()) loadStyle->SetStyle(style);
}

// Show gets no text here, so the description is not entered again. Unlike the label and progress
// updates, this creates or reactivates the loading window.
void LauncherMgr::RefreshVersion(const std::string& appId, const std::string& resId) {
    Show(UIDefine::UILoadUpdate);
    if (auto* window = dynamic_cast<UILoadUpdate*>(GetActiveUI(UIDefine::UILoadUpdate)))
        window->OnRefreshVersion(appId, resId);
}

void LauncherMgr::UpdateUILabel(const std::string& text) {
    if (UILoadUpdate* window = UsableLoadingWindow("UpdateUILabel")) window->OnEnter(text);
}

void LauncherMgr::UpdateUIProgress(float progress) {
    if (UILoadUpdate* window = UsableLoadingWindow("UpdateUIProgress")) window->OnUpdateUIProgress(progress);
}

// Reading the fill amount has a side effect: the loading window is created or activated first.
float LauncherMgr::GetCurrenSize() {
    Show(UIDefine::UILoadUpdate);
    auto* window = dynamic_cast<UILoadUpdate*>(GetActiveUI(UIDefine::UILoadUpdate));
    if (!window) return 1;
    const Engine::Image* bar = window->ProgressBar();
    return bar ? bar->FillAmount() : 0;
}

// Clears the template list and the warning flag as well, so Initialize must run again before Show
// finds a window name.
void LauncherMgr::ResetForTests() { State() = ManagerState(); }

}  // namespace Launcher
