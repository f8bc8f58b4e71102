#pragma once
// ProcedureDownloadOver: the content version is now complete on the device:
// it is stored as "GAME_VERSION", with the root version it belongs to as
// "GAME_VERSION_ROOT" (see VersionRules.h). The first update goes on to
// ProcedurePreload, or to ProcedureClearCache when a cache clearing is asked
// for (nothing in the shell asks).
//
// Main thread only.
#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureDownloadOver final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }

protected:
    void OnEnter(const ProcedureOwner& procedureOwner) override;
    void OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool _needClearCache = false;
};

}  // namespace Procedure
