/*
 * Prepares everything the later boot states rely on, then leaves at the first update. OnInit
 * fetches the audio module; OnEnter does the rest in one synchronous pass: SDK configuration, SDK
 * modules, launcher windows, translator, language, audio. The configuration is changed before the
 * modules are installed, and the launcher is initialised before its texts are loaded. Missing
 * pieces such as the configuration, the audio module or a text resource are skipped, so they do
 * not stop the boot.
 */
#include "GameScripts/Procedure/ProcedureLaunch.h"

#include <exception>

#include "Engine/Localization/Localization.h"
#include "Engine/Resources/Resources.h"
#include "GameScripts/Procedure/ProcedureSplash.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/LauncherTranslation.h"
#include "Launcher/Scripts/LoadText.h"
#include "Launcher/Scripts/WindowTexts.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/ILocalizationModule.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationUtility.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/AccountModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/NativeModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingModule.h"

namespace Procedure {

ENGINE_REGISTER_CLASS(ProcedureLaunch, ProcedureBase);

using RovuzoVurozarur::Language;
namespace Prefs = RovuzoVurozarur::Utility::Prefs;

// The result becomes part of a resource name, so a code may change only together with the text
// resources. Japanese gives "jp", not the ISO 639-1 code "ja", and both Portuguese variants share
// "pt".
std::string ProcedureLaunch::LauncherTextCode(Language language) {
    switch (language) {
        case Language::French: return "fr";
        case Language::German: return "de";
        case Language::Italian: return "it";
        case Language::Japanese: return "jp";
        case Language::Korean: return "ko";
        case Language::PortugueseBrazil:
        case Language::PortuguesePortugal: return "pt";
        case Language::Russian: return "ru";
        case Language::Spanish: return "es";
        default: return "en";
    }
}

void ProcedureLaunch::OnInit(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnInit(procedureOwner);
    // May be null; ApplyStoredAudioSettings tests it before use.
    _audioModule = RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IAudioModule>();
}

void ProcedureLaunch::OnEnter(const ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    // What the boot scene's memory-pool setting applied, for whoever reads the run.
    RovuzoVurozarur::Log::Info(std::string("[Boot] memory pool strict checks ") +
                               (RovuzoVurozarur::MemoryPool::EnableStrictCheck() ? "on" : "off"));
    // Set ahead of InstallSdkModules, so a module that reads the configuration while being
    // installed already finds RELEASE.
    if (auto configuration = DadodeZOZ::Core::SDKConfiguration::Instance())
        configuration->version = DadodeZOZ::Core::VersionStatus::RELEASE;
    InstallSdkModules();
    Launcher::LauncherMgr::Initialize();
    // The launcher's terms (its loading tips) read through the localization
    // system from here on; a term no table knows shows as itself.
    Launcher::Translation::SetTranslator([](const std::string& term) {
        // The translation is written here only as an out value; on a failed lookup the term itself
        // is returned, so the caller does not get an empty text.
        std::string text;
        return Engine::Localization::TryGetTranslation(term, text) ? text : term;
    });
    // Runs after LauncherMgr::Initialize and loads the launcher's text tables as well as setting
    // the language.
    ApplyStoredLanguage();
    ApplyStoredAudioSettings();
}

void ProcedureLaunch::OnUpdate(const ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // Nothing above is awaited, so there is no condition to test here.
    ChangeState<ProcedureSplash>(procedureOwner);
}

// The order is fixed: each module's launch work may rely on those before it.
void ProcedureLaunch::InstallSdkModules() {
    using DadodeZOZ::Core::SDK;
    SDK::Install<DadodeZOZ::Native::Bridge::NativeModule>();
    SDK::Install<DadodeZOZ::Save::StorageModule>();
    SDK::Install<DadodeZOZ::Network::NetworkModule>();
    SDK::Install<DadodeZOZ::Account::AccountModule>();
    SDK::Install<DadodeZOZ::Ad::AdModule>();
    SDK::Install<DadodeZOZ::Tracking::TrackingModule>();
    SDK::Install<DadodeZOZ::InAppPurchasing::IAPModule>();
}

// Starts from the localization module's current language and lets a stored "Setting.Language"
// replace it. If reading or converting the stored value throws, the assignment has not happened,
// so the current language is kept and still applied. The language is then read back from the
// module, so the text tables follow what the module holds after SetLanguage, not what was asked
// for.
void ProcedureLaunch::ApplyStoredLanguage() {
    auto* localization = RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::ILocalizationModule>();
    if (!localization) {
        // Returning here also skips both text tables below, because their language code comes from
        // the module.
        RovuzoVurozarur::Log::Error("Init language error, reason {0}", "the localization module is missing");
        return;
    }
    Language language = localization->GetLanguage();
    try {
        if (Prefs::HasSetting("Setting.Language"))
            language = RovuzoVurozarur::LocalizationUtility::GetLanguage(Prefs::GetString("Setting.Language"));
    } catch (const std::exception& e) {
        RovuzoVurozarur::Log::Error("Init language error, reason {0}", std::string(e.what()));
    }
    localization->SetLanguage(language);

    // The window templates' own texts follow the same language as the labels.
    const std::string code = LauncherTextCode(localization->GetLanguage());
    // Each table is loaded on its own: if one resource is missing, the other is still applied.
    if (auto texts = Engine::Resources::LoadText("LoadTextJson/LoadText_" + code))
        Launcher::LoadText::Instance().InitConfigData(texts.get());
    if (auto texts = Engine::Resources::LoadText(Launcher::WindowTexts::ResourcePrefix + code))
        Launcher::WindowTexts::InitConfigData(texts.get());
}

void ProcedureLaunch::ApplyStoredAudioSettings() {
    if (!_audioModule) return;
    // The second argument is the value used when nothing is stored, so a first run starts at
    // volume 1.
    _audioModule->SetMusicVolume(Prefs::GetFloat("Setting.MusicVolume", 1));
    _audioModule->SetSoundVolume(Prefs::GetFloat("Setting.SoundVolume", 1));
    _audioModule->SetUISoundVolume(Prefs::GetFloat("Setting.UISoundVolume", 1));
    // The stored value goes to the enable setter unchanged: under these four keys true switches
    // the feature on, and with nothing stored it is on. Code that writes these keys must keep that
    // sense.
    _audioModule->SetMusicEnable(Prefs::GetBool("Setting.MusicMuted", true));
    _audioModule->SetSoundEnable(Prefs::GetBool("Setting.SoundMuted", true));
    _audioModule->SetUISoundEnable(Prefs::GetBool("Setting.UISoundMuted", true));
    _audioModule->SetVibrateEnable(Prefs::GetBool("Setting.VibrateMuted", true));
}

}  // namespace Procedure
