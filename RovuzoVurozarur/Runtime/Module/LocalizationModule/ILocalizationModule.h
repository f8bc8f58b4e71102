#pragma once
// ILocalizationModule: the current language and the translation tables.
// Registered by the boot scene's LocalizationManager, to which every
// operation forwards (see there); obtained with
// ModuleSystem::GetModule<ILocalizationModule>(). Main thread only.
#include <string>

#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/Core/Language.h"

namespace RovuzoVurozarur {

class ILocalizationModule {
public:
    virtual ~ILocalizationModule() = default;

    // 0, 1
    virtual Language GetLanguage() const = 0;
    // A value without a registered name sets "English".
    virtual void SetLanguage(Language language) = 0;
    // 2
    virtual Language SystemLanguage() const = 0;
    // 3: imports the table asset of that name, refreshing localized texts.
    virtual Engine::Task<void> LoadLanguageTotalAsset(std::string assetName) = 0;
    // 4: imports the language's table (the built-in one when fromInit) and,
    // with setCurrent, switches to it.
    virtual Engine::Task<void> LoadLanguage(std::string language, bool setCurrent, bool fromInit) = 0;
    // 5: whether an imported table holds the language.
    virtual bool CheckLanguage(const std::string& language) const = 0;
    // 6-8: see LocalizationManager::SetLanguage.
    virtual bool SetLanguage(Language language, bool load) = 0;
    virtual bool SetLanguage(const std::string& language, bool load) = 0;
    virtual bool SetLanguage(int languageId) = 0;
};

}  // namespace RovuzoVurozarur
