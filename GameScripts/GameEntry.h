#pragma once
// GameEntry: the boot scene's component that starts the boot. No code makes
// it; the boot scene holds it.
//
// When it starts it obtains the update driver (which makes its own
// persistent scene object), hooks the SDK's main-thread queue into it,
// obtains the resource, debugger and FSM modules, starts the procedure
// settings' start-up without waiting for it (one instance of each procedure,
// one machine over them, and one frame later the entrance ProcedureLaunch)
// and keeps its own object across scene loads.
//
// The boot machine, one state per procedure of GameScripts/Procedure:
//   ProcedureLaunch -> ProcedureSplash -> ProcedureCheckVersion
//   -> ProcedureInitPackage -> ProcedureInitResources
//   -> (host and web play modes) ProcedureCreateDownloader
//      -> ProcedureDownloadFile -> ProcedureDownloadOver [-> ProcedureClearCache]
//   -> ProcedurePreload -> ProcedureLoadAssembly -> ProcedureStartGame
// Retries: the version check re-enters itself; package set-up and manifest
// update retry inside their state; after a download error the boot goes back
// to ProcedureCreateDownloader. A fatal dialog only quits.
//
// Main thread only.
#include "Engine/Scene/Behaviour.h"

class GameEntry final : public Engine::Behaviour {
public:
    void Start() override;
};
