/*
 * Relays localization calls to the bound manager, turning Language values into the table names it
 * works with and its current name back into a Language. Each relay tests the handle first, so
 * calls made before Bind or after Shutdown take the fallback branch.
 */
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationModule.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationUtility.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(ILocalizationModule);
ENGINE_REGISTER_CLASS(LocalizationModule, Module, ILocalizationModule);

namespace {
// Gives the load calls a real task to return when no manager is bound, so callers can await the
// result either way.
Engine::Task<void> Nothing() { co_return; }
}  // namespace

void LocalizationModule::Shutdown() {
    if (_manager) Engine::Destroy(Engine::Handle<Engine::Component>(_manager));
    // Clearing the handle sends later calls to their unbound branches and keeps a second Shutdown
    // from destroying again.
    _manager = nullptr;
}

Language LocalizationModule::GetLanguage() const {
    return _manager ? LocalizationUtility::GetLanguage(_manager->CurrentLanguage()) : Language::Unspecified;
}

void LocalizationModule::SetLanguage(Language language) {
    SetLanguage(LocalizationUtility::GetLanguageStr(language), false);
}

Language LocalizationModule::SystemLanguage() const { return LocalizationUtility::SystemLanguage(); }

Engine::Task<void> LocalizationModule::LoadLanguageTotalAsset(std::string assetName) {
    return _manager ? _manager->LoadLanguageTotalAsset(std::move(assetName)) : Nothing();
}

Engine::Task<void> LocalizationModule::LoadLanguage(std::string language, bool setCurrent, bool fromInit) {
    return _manager ? _manager->LoadLanguage(std::move(language), setCurrent, fromInit) : Nothing();
}

bool LocalizationModule::CheckLanguage(const std::string& language) const {
    return _manager && _manager->CheckLanguage(language);
}

bool LocalizationModule::SetLanguage(Language language, bool load) {
    // A value without a registered name becomes "English" here, so asking for Italian requests
    // English from the manager.
    return SetLanguage(LocalizationUtility::GetLanguageStr(language), load);
}

bool LocalizationModule::SetLanguage(const std::string& language, bool load) {
    return _manager && _manager->SetLanguage(language, load);
}

bool LocalizationModule::SetLanguage(int languageId) { return _manager && _manager->SetLanguage(languageId); }

}  // namespace RovuzoVurozarur
