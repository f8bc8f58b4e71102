#pragma once
// LocalizationManager: the boot scene's localization component. It owns the
// language source (Engine::LanguageSource on its object), registers
// LocalizationModule under ILocalizationModule when it wakes, serves the
// localization layer's load-asset hook through the resource module, and
// imports its built-in table at start.
//
// Scene form: "innerLocalizationCsv" holds the resource path of the built-in
// table among the app's resources (Engine::Resources).
//
// Tables: comma-separated text, first column the term, one column per
// language (Engine/Localization/LanguageSource.h). The table of a language in
// the content package is the text asset "Localization_" + language name.
//
// Start language: the root module's editor language, or the system language
// when that is Unspecified, as a table name; Korean starts in English.
//
// The start-up import of the built-in table runs when the component starts,
// or earlier, at the first language request, so that a language stored by
// the player (applied by the launch procedure) is always applied against the
// imported table. Table assets stay held while their text is in use and are
// given back with UnloadAsset when a new load of the same table replaces
// them, and when the component goes.
//
// Main thread only; table loads resume on later frames.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Localization/LanguageSource.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Tasks/Task.h"

namespace Engine {
class Object;
}  // namespace Engine

namespace RovuzoVurozarur {

class IResourceModule;

class LocalizationManager final : public Engine::Behaviour {
public:
    static constexpr const char* TablePrefix = "Localization_";

    const std::vector<std::string>& AllLanguage() const { return allLanguage; }
    const std::string& CurrentLanguage() const { return _currentLanguage; }
    const std::string& DefaultLanguage() const { return _defaultLanguage; }

    // Not in the imported tables: false, or with `load` true after starting
    // its table's load (it becomes current once loaded). Otherwise it becomes
    // the current language; true.
    bool SetLanguage(const std::string& language, bool load);
    // False for an id outside the imported languages.
    bool SetLanguage(int languageId);
    Engine::Task<void> LoadLanguage(std::string language, bool setCurrent, bool fromInit);
    Engine::Task<void> LoadLanguageTotalAsset(std::string assetName);
    bool CheckLanguage(const std::string& language);

    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The localization layer's hook: a synchronous load from the default package.
    std::shared_ptr<Engine::Object> LoadAssetForLocalization(const std::string& path, const Engine::Type& type);
    Engine::LanguageSource& LanguageSource();
    // The built-in table's import, once.
    void EnsureStartupImport();
    void Import(const std::string& table, bool refresh);
    // Keeps the asset of a loaded table, giving back the one it replaces.
    void Hold(const std::string& assetName, std::shared_ptr<Engine::Object> asset);

    std::string _defaultLanguage = "English";
    std::string innerLocalizationCsv;
    Engine::Handle<Engine::LanguageSource> _languageSource;
    std::vector<std::string> allLanguage;
    std::string _currentLanguage;
    IResourceModule* _resourceModule = nullptr;
    bool _startupImported = false;
    std::uint64_t _moduleGeneration = 0;  // of the module system that served _resourceModule
    std::map<std::string, std::shared_ptr<Engine::Object>> _heldTables;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace RovuzoVurozarur
