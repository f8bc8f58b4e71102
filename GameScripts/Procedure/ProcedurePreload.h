#pragma once
// ProcedurePreload: starts the SDK's asset-ready step and loads every asset
// of the default package tagged "PRELOAD", so the game logic finds them in
// the resource module's asset pool. A failed preload counts as answered. The
// first update at which every request has answered goes on to
// ProcedureLoadAssembly. A location listed twice is a fault of the content:
// it is logged and loaded once.
//
// Main thread only; the load callbacks arrive on it.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameScripts/Procedure/ProcedureBase.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/LoadCallbacks.h"

namespace Procedure {

class ProcedurePreload final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

    // The progress figure: answered over total as a tenth of a percent scale
    // (0 to 10), rounded with halves to even.
    static int ProgressFigure(std::size_t answered, std::size_t total);

protected:
    void OnInit(const ProcedureOwner& procedureOwner) override;
    void OnEnter(const ProcedureOwner& procedureOwner) override;
    void OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;

private:
    void LoadAllConfig();
    void PreLoad(const std::string& location);
    void MarkAnswered(const std::string& location);
    void ChangeProcedureToLoadAssembly(const ProcedureOwner& procedureOwner);

    // Location -> answered, in the order the loads were requested.
    std::vector<std::pair<std::string, bool>> _loadedFlag;
    bool _needProLoadConfig = true;
    ProcedureOwner _procedureOwner;
    std::optional<RovuzoVurozarur::LoadAssetCallbacks> m_PreLoadAssetCallbacks;
};

}  // namespace Procedure
