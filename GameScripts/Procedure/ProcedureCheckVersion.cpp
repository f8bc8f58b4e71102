/*
 * Runs the version check as one coroutine, Check, which OnEnter starts and watches for escaping
 * errors. Check waits for the SDK, looks at the play mode and the network, and lets
 * GetServerVersion turn the version file into a decision. The status then picks a forced update,
 * an optional one or the direct way on. The paths that continue the boot meet in EnterInitPackage,
 * which sets the content version before it changes state, while failures meet in
 * ShowNetworkDialog. Work that resumes later compares its entry number first, so an old check
 * cannot disturb a newer one.
 */
#include "GameScripts/Procedure/ProcedureCheckVersion.h"

#include <exception>

#include "Engine/App/Application.h"
#include "Engine/Device/SystemInfo.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureInitPackage.h"
#include "GameScripts/Procedure/VersionFile.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/UIAgreeWindows.h"
#include "Launcher/Scripts/UIDefine.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureCheckVersion, ProcedureBase);

using config::app::config::v1::VERSION_STATUS_FORCE_UPDATE_APP;
using config::app::config::v1::VERSION_STATUS_NOTIFY_UPDATE_APP;
using Launcher::LauncherMgr;
namespace GlobalSetting = DadodeZOZ::Core::GlobalSetting;
namespace Prefs = RovuzoVurozarur::Utility::Prefs;

std::string ProcedureCheckVersion::GetVersionUrl() { return VersionFile::Url(); }

Engine::Task<std::optional<VersionRules::CheckUpdateResponse>> ProcedureCheckVersion::GetServerVersion() {
    const std::int64_t base = VersionRules::ParseVersionCode(GlobalSetting::RootVersion(), "rv");
    // Stays empty when the key is absent, so LocalResourceVersion can tell a root that was never
    // stored from one stored as an empty string.
    std::optional<std::string> storedRoot;
    if (Prefs::HasKey(VersionRules::StoredVersionRootKey))
        storedRoot = Prefs::GetString(VersionRules::StoredVersionRootKey);
    const std::int64_t local = VersionRules::LocalResourceVersion(GlobalSetting::ResourceVersion(),
                                                                  Prefs::GetString(VersionRules::StoredVersionKey, ""),
                                                                  storedRoot, GlobalSetting::RootVersion());
    const std::string url = GetVersionUrl();
    std::string text, error;
    try {
        text = co_await RovuzoVurozarur::Utility::Http::Get(url, 10);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // An empty error means the request did not throw. Decide may still reject the text and give no
    // response, so both kinds of failure end in the one log line below and an empty result.
    if (error.empty()) {
        std::optional<VersionRules::CheckUpdateResponse> response = VersionRules::Decide(base, local, text, &error);
        if (response) co_return response;
    }
    RovuzoVurozarur::Log::Error("[VersionCheck] 获取远程版本配置异常: " + error + ", url=" + url);
    co_return std::nullopt;
}

void ProcedureCheckVersion::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    // The base OnEnter has already counted this entry, so Entry() hands Check the new number, and
    // a Check left over from an earlier entry fails its tests.
    WatchStep(procedureOwner, Check(procedureOwner, Entry()), [this, procedureOwner](const std::string&) {
        // A launch step that failed while the app quits (the save's reset
        // path quits it over a record it cannot read) is no network fault.
        if (!Engine::Application::IsQuitRequested()) ShowNetworkDialog(procedureOwner);
    });
}

// The owner is taken by value because the coroutine goes on after OnEnter has returned; a
// reference parameter could dangle after the first wait.
Engine::Task<> ProcedureCheckVersion::Check(ProcedureOwner procedureOwner, std::uint64_t entry) {
    BootUi::ShowLoading(BootUi::Texts().Label_Load_CheckUpdate);
    co_await DadodeZOZ::Core::Singleton<DadodeZOZ::Core::SDK>::Instance().OnGameLaunch();
    // The state may have been left or entered again during the wait. Without this test an old
    // check would go on to show dialogs or change the state on behalf of a newer entry.
    if (!IsCurrentEntry(procedureOwner, entry)) co_return;
    if (_resourceModule->GetPlayMode() == RovuzoVurozarur::PlayMode::EditorSimulateMode) {
        // Simulation needs neither network nor version file. EnterInitPackage compares against
        // this same literal, so the two must change together.
        EnterInitPackage(procedureOwner, "Simulate");
        co_return;
    }
    if (Engine::SystemInfo::InternetReachability() == Engine::InternetReachability::NotReachable) {
        ShowNetworkDialog(procedureOwner);
        co_return;
    }
    std::optional<VersionRules::CheckUpdateResponse> response = co_await GetServerVersion();
    if (!IsCurrentEntry(procedureOwner, entry)) co_return;
    if (!response) {
        ShowNetworkDialog(procedureOwner);
        co_return;
    }
    // Plain decimal text, for the log and for EnterInitPackage, which converts it to the form used
    // in URLs.
    const std::string target = std::to_string(response->resource_version());
    RovuzoVurozarur::Log::Info("[VersionCheck] root version " + std::to_string(response->root_version_code()) +
                               ", content version " + target + ", status " +
                               config::app::config::v1::VersionStatus_Name(response->status()));
    // A forced update changes no state, so the boot waits here for the player. A status other than
    // the two update ones, including one this code does not know, goes on with the target version.
    if (response->status() == VERSION_STATUS_FORCE_UPDATE_APP)
        ShowForcedUpdate();
    else if (response->status() == VERSION_STATUS_NOTIFY_UPDATE_APP)
        ShowOptionalUpdate(procedureOwner, target);
    else
        EnterInitPackage(procedureOwner, target);
}

void ProcedureCheckVersion::ShowNetworkDialog(const ProcedureOwner& procedureOwner) {
    const std::string& text = BootUi::Texts().Label_Net_UnReachable;
    BootUi::ShowLoading(text);
    const std::uint64_t entry = Entry();
    // Retry changes to this same state, which counts a new entry. A dialog made in entry 1
    // therefore does nothing once entry 2 has begun.
    BootUi::ShowRetryDialog(text, Launcher::LoadStyle::StyleEnum::Style_Retry, [this, procedureOwner, entry] {
        if (IsCurrentEntry(procedureOwner, entry)) ChangeState<ProcedureCheckVersion>(procedureOwner);
    });
}

void ProcedureCheckVersion::ShowForcedUpdate() {
    RovuzoVurozarur::Log::Info("[Launcher] forced update: " + BootUi::Texts().Label_Load_Force);
    LauncherMgr::Show(Launcher::UIDefine::UIForeUpdate);
    if (auto* window =
            dynamic_cast<Launcher::UIForeUpdate*>(LauncherMgr::GetActiveUI(Launcher::UIDefine::UIForeUpdate)))
        window->OnAgreeCallback = [] {
            // Without an SDK configuration there is no page to open, but the button still quits
            // the app.
            if (auto configuration = DadodeZOZ::Core::SDKConfiguration::Instance())
                Engine::Application::OpenURL(configuration->UPDATE_URL);
            BootUi::QuitApp();
        };
}

void ProcedureCheckVersion::ShowOptionalUpdate(const ProcedureOwner& procedureOwner, const std::string& targetVersion) {
    const std::uint64_t entry = Entry();
    // Captures copies, since the window's buttons call it after this function has returned. The
    // three ways on share it: no window, agreed and given up. The entry test also makes a press
    // without effect once the machine has moved on.
    auto proceed = [this, procedureOwner, entry, targetVersion] {
        if (IsCurrentEntry(procedureOwner, entry)) EnterInitPackage(procedureOwner, targetVersion);
    };
    LauncherMgr::Show(Launcher::UIDefine::UITipUpdate);
    auto* window = dynamic_cast<Launcher::UITipUpdate*>(LauncherMgr::GetActiveUI(Launcher::UIDefine::UITipUpdate));
    // With no window there is no button to press, so the boot goes on as if the player had
    // declined.
    if (!window) {
        proceed();
        return;
    }
    // Agreeing opens the store page and still continues the boot with the current app, because
    // this update is not compulsory.
    window->OnAgreeCallback = [proceed] {
        if (auto configuration = DadodeZOZ::Core::SDKConfiguration::Instance())
            Engine::Application::OpenURL(configuration->UPDATE_URL);
        proceed();
    };
    window->OnGiveUpCallback = proceed;
}

void ProcedureCheckVersion::EnterInitPackage(const ProcedureOwner& procedureOwner, const std::string& targetVersion) {
    // An empty version leaves both the global setting and the resource module as they were.
    if (!targetVersion.empty()) {
        std::string version = targetVersion;
        // "Simulate" is no version number, so it skips the conversion and the global setting and
        // reaches only the resource module. A real version goes to both in the same converted
        // form.
        if (version != "Simulate") {
            version = VersionRules::ToVersionForUrl(version);
            GlobalSetting::SetResourceVersion(version);
        }
        _resourceModule->SetPackageVersion(version);
    }
    // Comes last, so the version is in place before the next state is entered.
    ChangeState<ProcedureInitPackage>(procedureOwner);
}

}  // namespace Procedure
