#pragma once
// LocalizationModule: the ILocalizationModule registered by the boot scene's
// LocalizationManager, forwarding every operation to it. Created on request
// without a bound component it has nothing to forward to: getters answer
// their empty values, setters refuse and loads do nothing. Shutdown destroys
// the bound component.
//
// Main thread only.
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/ILocalizationModule.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationManager.h"

namespace RovuzoVurozarur {

class LocalizationModule final : public Module, public ILocalizationModule {
public:
    void Bind(Engine::Handle<LocalizationManager> manager) { _manager = manager; }
    void OnInit() override {}
    void Shutdown() override;

    Language GetLanguage() const override;
    void SetLanguage(Language language) override;
    Language SystemLanguage() const override;
    Engine::Task<void> LoadLanguageTotalAsset(std::string assetName) override;
    Engine::Task<void> LoadLanguage(std::string language, bool setCurrent, bool fromInit) override;
    bool CheckLanguage(const std::string& language) const override;
    bool SetLanguage(Language language, bool load) override;
    bool SetLanguage(const std::string& language, bool load) override;
    bool SetLanguage(int languageId) override;

private:
    Engine::Handle<LocalizationManager> _manager;
};

}  // namespace RovuzoVurozarur
