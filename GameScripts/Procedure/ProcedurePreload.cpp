/*
 * Requests the assets tagged "PRELOAD" and waits until each has answered, with success or failure.
 * _loadedFlag pairs each location with an answered mark: PreLoad adds the pair, the load callbacks
 * set the mark, and OnUpdate counts the marks for the progress text and the state change. If
 * nothing was requested, the first update moves on.
 */
#include "GameScripts/Procedure/ProcedurePreload.h"

#include <cmath>

#include "Engine/Tasks/Forget.h"
#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureLoadAssembly.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedurePreload, ProcedureBase);

// Maps the share of answered assets to 0 to 10: of three assets, one gives 3, two give 7 and all
// give 10. A total of 0 gives 0 and avoids the division.
int ProcedurePreload::ProgressFigure(std::size_t answered, std::size_t total) {
    if (total == 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(answered) / static_cast<double>(total) * 0.1 * 100));
}

void ProcedurePreload::OnInit(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnInit(procedureOwner);
    // Both callbacks mark the asset as answered, so a failed load does not hold up the boot.
    // PreLoad dereferences this pair, so it has to be filled before the first entry.
    m_PreLoadAssetCallbacks.emplace([this](const std::string& assetName, std::shared_ptr<Engine::Object>, float,
                                           const std::any&) { MarkAnswered(assetName); },
                                    [this](const std::string& assetName, RovuzoVurozarur::LoadResourceStatus,
                                           const std::string&, const std::any&) { MarkAnswered(assetName); });
}

void ProcedurePreload::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    _procedureOwner = procedureOwner;
    // Not awaited: preloading starts without waiting for the SDK.
    Engine::Forget(DadodeZOZ::Core::Singleton<DadodeZOZ::Core::SDK>::Instance().OnGameAssetReady());
    // Has to come before LoadAllConfig, which fills the list again.
    _loadedFlag.clear();
    BootUi::ShowLoading(Launcher::LoadText::Format(BootUi::Texts().Label_Load_Load_Progress, 0));
    if (_needProLoadConfig) LoadAllConfig();
}

void ProcedurePreload::LoadAllConfig() {
    if (_resourceModule->GetPlayMode() == RovuzoVurozarur::PlayMode::EditorSimulateMode) return;
    for (const auto& info : _resourceModule->GetAssetInfos("PRELOAD", "")) PreLoad(info.Address);
}

void ProcedurePreload::PreLoad(const std::string& location) {
    // A second pair for the same location would only count one asset twice.
    for (const auto& [known, answered] : _loadedFlag) {
        if (known != location) continue;
        RovuzoVurozarur::Log::Error("[Preload] the location '" + location + "' is tagged for preloading twice");
        return;
    }
    // Added before the request, so a load that answers at once finds its pair in MarkAnswered.
    _loadedFlag.emplace_back(location, false);
    _resourceModule->LoadAssetAsync(location, 100, *m_PreLoadAssetCallbacks, {}, "");
}

void ProcedurePreload::MarkAnswered(const std::string& location) {
    for (auto& [known, answered] : _loadedFlag)
        if (known == location) answered = true;
}

void ProcedurePreload::OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // An empty list is treated as one answered item out of one, which passes the final test.
    const std::size_t total = _loadedFlag.empty() ? 1 : _loadedFlag.size();
    std::size_t answered = 0;
    if (_loadedFlag.empty())
        answered = 1;
    else
        while (answered < _loadedFlag.size() && _loadedFlag[answered].second) ++answered;
    if (_loadedFlag.empty())
        BootUi::ShowLoading(BootUi::Texts().Label_Load_Load_Complete);
    else
        BootUi::ShowLoading(
            Launcher::LoadText::Format(BootUi::Texts().Label_Load_Load_Progress, ProgressFigure(answered, total)));
    // The count stops at the first unanswered pair: with marks true, false, true it is 1, not 2.
    // The progress may therefore lag, but the total is reached only when no pair is left open.
    if (answered >= total) ChangeProcedureToLoadAssembly(procedureOwner);
}

void ProcedurePreload::ChangeProcedureToLoadAssembly(const ProcedureOwner& procedureOwner) {
    ChangeState<ProcedureLoadAssembly>(procedureOwner);
}

}  // namespace Procedure
