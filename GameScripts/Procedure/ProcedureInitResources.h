#pragma once
// ProcedureInitResources: loads the manifest of the content version the
// version check fixed. A failed attempt is retried automatically, 0.2 s of
// game time later, while fewer than MAX_RETRY attempts have failed and the
// network is reachable; then the retry dialog offers three fresh attempts.
// Done, the next update goes on to ProcedureCreateDownloader in the host and
// web play modes, to ProcedurePreload otherwise.
//
// Main thread only.
#include <string>

#include "GameScripts/Procedure/ProcedureBase.h"

namespace Procedure {

class ProcedureInitResources final : public ProcedureBase {
public:
    static constexpr int MAX_RETRY = 3;
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(const ProcedureOwner& procedureOwner) override;
    void OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;

private:
    void StartAttempt(const ProcedureOwner& procedureOwner, double delaySeconds);
    Engine::Task<> InitResourcesInternal(ProcedureOwner procedureOwner, std::uint64_t entry, double delaySeconds);
    void HandleInitFailed(const ProcedureOwner& procedureOwner, const std::string& error);
    void ShowFatalError(const ProcedureOwner& procedureOwner, const std::string& error);

    ProcedureOwner _procedureOwner;
    bool _initResourcesComplete = false;
    int _retryCount = 0;
};

}  // namespace Procedure
