#pragma once
// ProcedureCheckVersion: waits for the SDK's launch step, reads the version
// file (VersionFile.h) and either forces an app update from the store, or
// fixes the content version and moves on to ProcedureInitPackage. No
// reachability, a failed request or a file that does not read give the
// network dialog, whose Retry enters this state again. A time-out is no
// failure: the local versions are used. A launch step that fails while the
// app is quitting (the save's reset path over an unreadable record quits it)
// shows nothing: the app quits. The rules are in VersionRules.h.
//
// Main thread only; the awaits resume on later frames.
#include <optional>
#include <string>

#include "GameScripts/Procedure/ProcedureBase.h"
#include "GameScripts/Procedure/VersionRules.h"

namespace Procedure {

class ProcedureCheckVersion final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

    static std::string GetVersionUrl();
    // The decision from the version file; none when there is no usable answer.
    static Engine::Task<std::optional<VersionRules::CheckUpdateResponse>> GetServerVersion();

protected:
    void OnEnter(const ProcedureOwner& procedureOwner) override;

private:
    Engine::Task<> Check(ProcedureOwner procedureOwner, std::uint64_t entry);
    void ShowNetworkDialog(const ProcedureOwner& procedureOwner);
    void ShowForcedUpdate();
    void ShowOptionalUpdate(const ProcedureOwner& procedureOwner, const std::string& targetVersion);
    void EnterInitPackage(const ProcedureOwner& procedureOwner, const std::string& targetVersion);
};

}  // namespace Procedure
