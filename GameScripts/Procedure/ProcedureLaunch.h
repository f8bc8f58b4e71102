#pragma once
// ProcedureLaunch: the entrance of the boot machine, entered once per process.
// Entering it switches the SDK configuration to its release values, installs
// the SDK modules in their fixed order (the first creates the SDK registry;
// their launch work runs later, in the version check), prepares the launcher
// windows, applies the stored language and loads the launcher texts and the
// window templates' texts (WindowTexts.h) for it, and applies the seven
// stored audio preferences. The first update moves on to ProcedureSplash.
//
// Main thread only.
#include <string>

#include "GameScripts/Procedure/ProcedureBase.h"
#include "RovuzoVurozarur/Runtime/Core/Language.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/IAudioModule.h"

namespace Procedure {

class ProcedureLaunch final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

    // The code of the launcher text resource "LoadTextJson/LoadText_<code>"
    // for a language: "fr", "de", "it", "jp", "ko", "pt", "ru", "es", and "en"
    // for every other.
    static std::string LauncherTextCode(RovuzoVurozarur::Language language);

protected:
    void OnInit(const ProcedureOwner& procedureOwner) override;
    void OnEnter(const ProcedureOwner& procedureOwner) override;
    void OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;

private:
    static void InstallSdkModules();
    static void ApplyStoredLanguage();
    void ApplyStoredAudioSettings();

    RovuzoVurozarur::IAudioModule* _audioModule = nullptr;
};

}  // namespace Procedure
