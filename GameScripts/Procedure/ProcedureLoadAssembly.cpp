/*
 * Runs two loads side by side, AOT metadata and game-logic modules, and calls the main module's
 * entry method once both have finished. Each answer lowers a pending counter, RecomputeCompletion
 * turns the counters into completion flags, and OnUpdate polls those flags. Completion means that
 * the requests have answered, not that they succeeded; after a failure it is _hasFatalError that
 * holds OnUpdate back. In the editor simulation, or with the update setting disabled, the modules
 * are looked up among those already loaded instead.
 */
#include "GameScripts/Procedure/ProcedureLoadAssembly.h"

#include <any>
#include <exception>

#include "Engine/Code/AotMetadata.h"
#include "Engine/Code/CodeLoader.h"
#include "Engine/Code/StaticMethod.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/CodeTrust.h"
#include "GameScripts/Procedure/ProcedureStartGame.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureLoadAssembly, ProcedureBase);

using Engine::Code::AotMetadata;
using Engine::Code::CodeLoader;
using Engine::Code::MetadataError;
using Engine::Code::MetadataMode;

namespace {
constexpr const char* kSignatureSuffix = ".sig";
}  // namespace

void ProcedureLoadAssembly::OnInit(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnInit(procedureOwner);
    // May be null; that is raised as an error in LoadAssemblyInternal, not here.
    _setting = RovuzoVurozarur::Settings::UpdateSetting();
}

void ProcedureLoadAssembly::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    _procedureOwner = procedureOwner;
    const std::uint64_t entry = Entry();
    // Not awaited; whatever escapes ends in the fatal dialog.
    LoadAssembly(entry).ContinueWith([this, entry](const Engine::Task<>& done) {
        // The entry test keeps a task from an earlier entry from reporting its failure into the
        // current one.
        if (done.IsFaulted() && IsCurrentEntry(_procedureOwner, entry))
            ReportFatalLoadError(
                Launcher::LoadText::Format("Unexpected assembly loading exception: {0}", MessageOf(done.Exception())));
    });
}

Engine::Task<> ProcedureLoadAssembly::LoadAssembly(std::uint64_t entry) { co_await LoadAssemblyInternal(entry); }

Engine::Task<> ProcedureLoadAssembly::LoadAssemblyInternal(std::uint64_t entry) {
    // OnUpdate reads these fields, so values left from an earlier entry could start the main
    // module before this entry's loads have ended.
    _hasFatalError = false;
    _loadAssetCount = _loadMetadataAssetCount = _failureAssetCount = _failureMetadataAssetCount = 0;
    _loadAssemblyWait = _loadMetadataAssemblyWait = _loadAssemblyComplete = _loadMetadataAssemblyComplete = false;
    _allAssembliesRequested = _allMetadataRequested = false;
    _hotfixAssemblyList.clear();
    _mainLogicAssembly.reset();
    // Thrown inside the coroutine, so it faults the task and reaches the continuation in OnEnter,
    // which shows the fatal dialog.
    if (!_setting) throw Engine::Exception("the boot scene has no update settings");

    if (_setting->Enable()) {
        _loadMetadataAssemblyComplete = false;
        LoadMetadataForAOTAssembly();
    } else {
        _loadMetadataAssemblyComplete = true;
    }

    if (_setting->Enable() && _resourceModule->GetPlayMode() != RovuzoVurozarur::PlayMode::EditorSimulateMode) {
        _loadAssemblyWait = true;
        // Copied because the loop suspends: name and the address test below need a list that stays
        // unchanged across the waits.
        const std::vector<std::string> names = _setting->HotUpdateAssemblies;
        for (const std::string& name : names) {
            ++_loadAssetCount;
            auto asset = co_await _resourceModule->LoadAssetAsync<Engine::TextAsset>(name);
            auto signature = co_await _resourceModule->LoadAssetAsync<Engine::TextAsset>(name + kSignatureSuffix);
            // Tested before any shared field is touched; a stale run would otherwise lower the
            // counter that belongs to a newer entry.
            if (!IsCurrentEntry(_procedureOwner, entry)) co_return;
            // Set before the last answer is handled, so that RecomputeCompletion can finish there.
            // With two modules the counter goes 1, 0, 1, 0; the first 0 must not count as the end,
            // and this flag, still false then, prevents it.
            if (&name == &names.back()) _allAssembliesRequested = true;
            // A failure here is reported but does not break the loop; the remaining modules are
            // still loaded.
            LoadAssetSuccess(name, std::move(asset), std::move(signature));
        }
        _allAssembliesRequested = true;
    } else {
        _mainLogicAssembly = GetMainLogicAssembly();
    }
    // Covers the cases without any request: an empty module list and the lookup among loaded
    // modules. RecomputeCompletion is not called in those cases.
    if (_loadAssetCount == 0) _loadAssemblyComplete = true;
}

// Issues all requests without waiting. The pending counter is raised before each request, because
// a load that answers at once lowers it inside the same call. With two names where the first
// answers immediately, the counter is back at 0 while _allMetadataRequested is still false, so the
// load is not taken as complete before the second is issued.
void ProcedureLoadAssembly::LoadMetadataForAOTAssembly() {
    const std::vector<std::string> names = _setting->AOTMetaAssemblies;
    if (names.empty()) {
        _loadMetadataAssemblyComplete = true;
        return;
    }
    _loadMetadataAssemblyWait = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (i + 1 == names.size()) _allMetadataRequested = true;  // before a load that answers at once
        ++_loadMetadataAssetCount;
        if (name.empty()) {
            // No request could answer for it: count it as a missing asset.
            LoadMetadataAssetSuccess(name, nullptr);
            continue;
        }
        _resourceModule->LoadAsset<Engine::TextAsset>(
            name, [this, name](std::shared_ptr<Engine::TextAsset> asset) { LoadMetadataAssetSuccess(name, asset); });
    }
}

void ProcedureLoadAssembly::LoadMetadataAssetSuccess(const std::string& location,
                                                     std::shared_ptr<Engine::TextAsset> textAsset) {
    // Lowered for failures too; otherwise one missing asset would keep the counter above 0.
    --_loadMetadataAssetCount;
    if (!textAsset) {
        ++_failureMetadataAssetCount;
        RecomputeCompletion();
        ReportFatalLoadError(location.empty() ? "Load AOT metadata asset failed: an AOT metadata name is empty."
                                              : "Load AOT metadata asset failed.");
        return;
    }
    try {
        const MetadataError code = AotMetadata::Load(textAsset->Bytes(), MetadataMode::SuperSet);
        if (code != MetadataError::Ok) {
            ++_failureMetadataAssetCount;
            ReportFatalLoadError(Launcher::LoadText::Format("Load AOT metadata failed for {0}: {1}", location,
                                                            std::string(Engine::Code::ToString(code))));
        } else {
            RovuzoVurozarur::Log::Info("[ProcedureLoadAssembly] AOT metadata loaded: " + location);
        }
    } catch (const std::exception& e) {
        ++_failureMetadataAssetCount;
        ReportFatalLoadError(
            Launcher::LoadText::Format("Load AOT metadata exception for {0}: {1}", location, std::string(e.what())));
    }
    RecomputeCompletion();
    // Only after Load has read the bytes, and also when Load failed or threw, so the asset is
    // released on each of these paths.
    _resourceModule->UnloadAsset(textAsset);
}

void ProcedureLoadAssembly::LoadAssetSuccess(const std::string& location, std::shared_ptr<Engine::TextAsset> textAsset,
                                             std::shared_ptr<Engine::TextAsset> signature) {
    // Balances the increment made in LoadAssemblyInternal just before this module's two assets
    // were requested.
    --_loadAssetCount;
    if (!textAsset) {
        ++_failureAssetCount;
        // The signature can arrive without its module and still has to be released.
        if (signature) _resourceModule->UnloadAsset(signature);
        RecomputeCompletion();
        ReportFatalLoadError("Load hot update assembly asset failed.");
        return;
    }
    try {
        const std::span<const std::uint8_t> none;
        // A missing signature is passed on as an empty span, so the decision about it is left to
        // CodeLoader::Load. A throw from Load skips the lines below, so a refused module enters
        // neither the list nor _mainLogicAssembly.
        Engine::Code::CodeModule module =
            CodeLoader::Load(textAsset->Bytes(), signature ? signature->Bytes() : none, CodeTrust::PublicKey());
        // Either name may match: the asset's, or the one the module itself carries.
        if (IsMainModule(textAsset->Name()) || IsMainModule(module.Name())) _mainLogicAssembly = module;
        _hotfixAssemblyList.push_back(module);
        RovuzoVurozarur::Log::Info("[ProcedureLoadAssembly] module loaded: " + module.Name());
    } catch (const std::exception& e) {
        ++_failureAssetCount;
        ReportFatalLoadError(
            Launcher::LoadText::Format("Assembly.Load failed for {0}: {1}", location, std::string(e.what())));
    }
    RecomputeCompletion();
    _resourceModule->UnloadAsset(textAsset);
    if (signature) _resourceModule->UnloadAsset(signature);
}

bool ProcedureLoadAssembly::IsMainModule(const std::string& name) const {
    // With "Main.dll" configured, "Main.dll" matches the first test and "Main" the second.
    return name == _setting->LogicMainDllName || name + ".dll" == _setting->LogicMainDllName;
}

// The flags only go from false to true here; LoadAssemblyInternal is what clears them. Each needs
// three things: loading began, the last request was issued, and no answer is pending.
void ProcedureLoadAssembly::RecomputeCompletion() {
    _loadMetadataAssemblyComplete =
        _loadMetadataAssemblyComplete ||
        (_loadMetadataAssemblyWait && _allMetadataRequested && _loadMetadataAssetCount == 0);
    _loadAssemblyComplete =
        _loadAssemblyComplete || (_loadAssemblyWait && _allAssembliesRequested && _loadAssetCount == 0);
}

// Fills _hotfixAssemblyList as a side effect, in the order of LoadedModules, not that of the
// settings. The search stops early once the main module and as many modules as the settings name
// are found. An absent main module comes back as an empty optional, which AllAssemblyLoadComplete
// reports.
std::optional<Engine::Code::CodeModule> ProcedureLoadAssembly::GetMainLogicAssembly() {
    _hotfixAssemblyList.clear();
    std::optional<Engine::Code::CodeModule> main;
    const auto& wanted = _setting->HotUpdateAssemblies;
    for (const Engine::Code::CodeModule& module : CodeLoader::LoadedModules()) {
        const std::string file = module.Name() + ".dll";
        if (std::find(wanted.begin(), wanted.end(), file) != wanted.end()) _hotfixAssemblyList.push_back(module);
        if (file == _setting->LogicMainDllName) main = module;
        if (main && _hotfixAssemblyList.size() == wanted.size()) break;
    }
    return main;
}

void ProcedureLoadAssembly::OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds,
                                     float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // The error test must stay: a failed load also completes, and without it the main module would
    // start with part of its modules or metadata missing.
    if (!_hasFatalError && _loadAssemblyComplete && _loadMetadataAssemblyComplete)
        AllAssemblyLoadComplete(procedureOwner);
}

// Each failure below sets _hasFatalError through ReportFatalLoadError, so OnUpdate does not call
// this again on the next frame.
void ProcedureLoadAssembly::AllAssemblyLoadComplete(const ProcedureOwner& procedureOwner) {
    if (!_mainLogicAssembly) {
        ReportFatalLoadError("Main logic assembly missing: " + _setting->LogicMainDllName);
        return;
    }
    const Engine::Type* gameApp = _mainLogicAssembly->GetType("GameApp");
    if (!gameApp) {
        ReportFatalLoadError("Main logic type 'GameApp' missing.");
        return;
    }
    const Engine::Member* entrance = Engine::Code::FindStaticMethod(*gameApp, "Entrance");
    if (!entrance) {
        ReportFatalLoadError("Main logic entry method 'Entrance' missing.");
        return;
    }
    try {
        // std::any keeps the list under its exact type, so the entry method must take out that
        // same type. The null first argument of Invoke stands for the instance, which a static
        // method does not have.
        std::any arguments[1] = {_hotfixAssemblyList};
        entrance->Invoke(nullptr, std::span<std::any>(arguments));
    } catch (const std::exception& e) {
        ReportFatalLoadError(Launcher::LoadText::Format("Main logic entrance failed: {0}", std::string(e.what())));
        return;
    }
    // Reached only after the entry method has returned without throwing.
    ChangeState<ProcedureStartGame>(procedureOwner);
}

void ProcedureLoadAssembly::ReportFatalLoadError(const std::string& detail) {
    try {
        RovuzoVurozarur::Log::Fatal("[ProcedureLoadAssembly] " + detail);
    } catch (...) {
        // The default log helper raises fatal entries; the report goes on.
    }
    // Later errors are logged above but open no second dialog.
    if (_hasFatalError) return;
    _hasFatalError = true;
    BootUi::ShowFatalDialog("游戏代码加载失败，请退出后重试。\n\n" + detail);
}

}  // namespace Procedure
