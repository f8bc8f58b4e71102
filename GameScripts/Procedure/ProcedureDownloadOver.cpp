/*
 * Stores the content version when the state is entered and leaves on the next update, through
 * ProcedureClearCache or directly to ProcedurePreload. It is also reached when there was nothing
 * to download, so the version is recorded then too.
 */
#include "GameScripts/Procedure/ProcedureDownloadOver.h"

#include "GameScripts/Procedure/BootUi.h"
#include "GameScripts/Procedure/ProcedureClearCache.h"
#include "GameScripts/Procedure/ProcedurePreload.h"
#include "GameScripts/Procedure/VersionRules.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureDownloadOver, ProcedureBase);

namespace Prefs = RovuzoVurozarur::Utility::Prefs;

void ProcedureDownloadOver::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    BootUi::ShowLoading(BootUi::Texts().Label_Load_DownloadComplete);
    // The content version and the root version are stored as a pair, because ProcedureCheckVersion
    // reads both to work out the local version at its next check.
    Prefs::SetString(VersionRules::StoredVersionKey, _resourceModule->PackageVersion(), true);
    Prefs::SetString(VersionRules::StoredVersionRootKey, std::string(DadodeZOZ::Core::GlobalSetting::RootVersion()),
                     true);
    Prefs::Save();
}

void ProcedureDownloadOver::OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds,
                                     float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // Changing state here and not in OnEnter lets the entry finish, with the versions saved,
    // before the machine moves on.
    if (_needClearCache)
        ChangeState<ProcedureClearCache>(procedureOwner);
    else
        ChangeState<ProcedurePreload>(procedureOwner);
}

}  // namespace Procedure
