/*
 * Imports comma-separated language tables into the language source and switches the current
 * language. A table comes either from the built-in text resource or as an asset from the resource
 * module; both ways end in Import, which also rebuilds allLanguage, the list that CheckLanguage
 * and the id form of SetLanguage consult. Awake has to find the resource module before assets can
 * load, and requests run the built-in import first if it has not happened yet. Loads that wait
 * check the module generation and _alive when they resume, as either the modules or this component
 * may be gone by then.
 */
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationManager.h"

#include <algorithm>
#include <cctype>

#include "Engine/Core/Ascii.h"
#include "Engine/Localization/LanguageSource.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationModule.h"
#include "RovuzoVurozarur/Runtime/Module/LocalizationModule/LocalizationUtility.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/RootModule.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(LocalizationManager, Engine::Behaviour);

namespace {}  // namespace

void LocalizationManager::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("innerLocalizationCsv", innerLocalizationCsv);
}

void LocalizationManager::Awake() {
    _resourceModule = ModuleSystem::GetModule<IResourceModule>();
    // Stored with the raw pointer: OnDestroy and resumed loads use that pointer only while the
    // generation still matches.
    _moduleGeneration = ModuleSystem::Generation();
    if (!_resourceModule) {
        Log::Fatal("Resource component is invalid.");
        return;
    }
    auto module = std::make_shared<LocalizationModule>();
    module->Bind(Engine::Handle<LocalizationManager>(this));
    ModuleSystem::RegisterModule<ILocalizationModule>(module);
    Engine::Localization::SetAssetLoader(
        [this, alive = std::weak_ptr<bool>(_alive)](const std::string& path, const Engine::Type& type) {
            return alive.expired() ? nullptr : LoadAssetForLocalization(path, type);
        });
}

void LocalizationManager::Start() { EnsureStartupImport(); }

void LocalizationManager::OnDestroy() {
    // Reset first, so that pending loads and copies of the hook see the component as gone before
    // its assets are given back.
    _alive.reset();
    Engine::Localization::SetAssetLoader(nullptr);
    // With another generation the pointer belongs to a module system that has ended, so the assets
    // are only dropped from the map.
    if (_resourceModule && ModuleSystem::Generation() == _moduleGeneration)
        for (auto& [name, asset] : _heldTables) _resourceModule->UnloadAsset(asset);
    _heldTables.clear();
}

std::shared_ptr<Engine::Object> LocalizationManager::LoadAssetForLocalization(const std::string& path,
                                                                              const Engine::Type& type) {
    std::shared_ptr<Engine::Object> asset = _resourceModule ? _resourceModule->LoadAsset(path, type) : nullptr;
    if (!asset) {
        Log::Error("Localization could not load " + path + "  assetsType :" + type.Name() + ".");
        return nullptr;
    }
    Hold(path, asset);
    return asset;
}

Engine::LanguageSource& LocalizationManager::LanguageSource() {
    if (!_languageSource) _languageSource = gameObject().GetComponent<Engine::LanguageSource>();
    if (!_languageSource) _languageSource = gameObject().AddComponent<Engine::LanguageSource>();
    return *_languageSource;
}

void LocalizationManager::EnsureStartupImport() {
    if (_startupImported) return;
    // Set before the work, because the import comes back here: LoadLanguage calls SetLanguage,
    // which calls CheckLanguage, which calls this method. Set afterwards, it would recurse without
    // end. It also means that a failed import is not tried again.
    _startupImported = true;
    auto root = RootModule::Instance();
    if (!root) {
        Log::Fatal("Base component is invalid.");
        return;
    }
    Language start = root->EditorLanguage();
    if (start == Language::Unspecified) start = LocalizationUtility::SystemLanguage();
    _defaultLanguage = LocalizationUtility::GetLanguageStr(start);
    if (Engine::Ascii::EqualIgnoringCase(_defaultLanguage, "Korean")) _defaultLanguage = "English";
    if (_defaultLanguage.empty()) {
        Log::Fatal("Must set defaultLanguage.");
        return;
    }
    LanguageSource().Initialize();
    // Completes before returning: the built-in table is read at once.
    Engine::Forget(LoadLanguage(_defaultLanguage, true, true));
}

bool LocalizationManager::CheckLanguage(const std::string& language) {
    EnsureStartupImport();
    // The match is exact, case included: "english" is not found when the table says "English".
    return std::find(allLanguage.begin(), allLanguage.end(), language) != allLanguage.end();
}

bool LocalizationManager::SetLanguage(const std::string& language, bool load) {
    if (!CheckLanguage(language)) {
        if (!load) return false;
        // True here means only that the load was started; if no table arrives, the current
        // language stays as it was.
        Engine::Forget(LoadLanguage(language, true, false));
        return true;
    }
    if (language != _currentLanguage) {
        Engine::Localization::SetCurrentLanguage(language);
        _currentLanguage = language;
    }
    return true;
}

bool LocalizationManager::SetLanguage(int languageId) {
    EnsureStartupImport();
    // With three languages the ids 0 to 2 pass, and -1 and 3 give false.
    if (languageId < 0 || languageId >= static_cast<int>(allLanguage.size())) return false;
    // A copy, since a reference into allLanguage would dangle if an import replaced the list
    // during the switch.
    const std::string language = allLanguage[languageId];
    return SetLanguage(language, false);
}

Engine::Task<void> LocalizationManager::LoadLanguage(std::string language, bool setCurrent, bool fromInit) {
    std::string table;
    // This branch never waits and does not call EnsureStartupImport, which is its caller at
    // start-up.
    if (fromInit) {
        auto text = innerLocalizationCsv.empty() ? nullptr : Engine::Resources::LoadText(innerLocalizationCsv);
        if (!text) co_return;
        table = text->Text();
    } else {
        EnsureStartupImport();
        if (!_resourceModule) co_return;
        // Copied to locals before the wait: the component may be destroyed by the time the
        // coroutine resumes, and its members must not be read until `alive` has been checked.
        IResourceModule* resources = _resourceModule;
        const std::uint64_t generation = _moduleGeneration;
        const std::weak_ptr<bool> alive = _alive;
        const std::string assetName = TablePrefix + language;
        auto asset = co_await resources->LoadAssetAsync(assetName, Engine::TypeOf<Engine::TextAsset>());
        // Has to come before anything that uses `resources`, even UnloadAsset, as the pointer is
        // not valid for another generation.
        if (ModuleSystem::Generation() != generation) co_return;  // the modules are gone
        auto text = std::dynamic_pointer_cast<Engine::TextAsset>(asset);
        // The asset did load, but the component is gone or it is not a text; nothing will hold it,
        // so it is given back here.
        if (alive.expired() || !text) {
            if (asset) resources->UnloadAsset(asset);
            co_return;
        }
        Hold(assetName, asset);
        table = text->Text();
    }
    Import(table, !setCurrent);
    // Passing false keeps a table that lacks its own language from starting the same load again;
    // the current language then stays unchanged.
    if (setCurrent) SetLanguage(language, false);
}

// Takes the asset name as given, without TablePrefix, and switches no language. The checks after
// the wait follow the same order as in LoadLanguage.
Engine::Task<void> LocalizationManager::LoadLanguageTotalAsset(std::string assetName) {
    EnsureStartupImport();
    if (!_resourceModule) co_return;
    IResourceModule* resources = _resourceModule;
    const std::uint64_t generation = _moduleGeneration;
    const std::weak_ptr<bool> alive = _alive;
    auto asset = co_await resources->LoadAssetAsync(assetName, Engine::TypeOf<Engine::TextAsset>());
    if (ModuleSystem::Generation() != generation) co_return;
    auto text = std::dynamic_pointer_cast<Engine::TextAsset>(asset);
    if (alive.expired() || !text) {
        if (asset) resources->UnloadAsset(asset);
        co_return;
    }
    Hold(assetName, asset);
    Import(text->Text(), true);
}

void LocalizationManager::Import(const std::string& table, bool refresh) {
    LanguageSource().ImportCsv(table, ',');
    if (refresh) Engine::Localization::LocalizeAll();
    allLanguage = LanguageSource().GetLanguages(true);
    // Line-end characters can cling to a column heading: "French\r" becomes "French", which
    // CheckLanguage's exact comparison can then match.
    for (std::string& name : allLanguage) std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
}

void LocalizationManager::Hold(const std::string& assetName, std::shared_ptr<Engine::Object> asset) {
    // A new name creates an empty entry, so nothing is given back for it. Callers pass a non-null
    // asset. If A is held and B arrives, A is unloaded; if A arrives again, the second load's use
    // is returned and A stays held.
    auto& held = _heldTables[assetName];
    if (held && held != asset && _resourceModule)
        _resourceModule->UnloadAsset(held);
    else if (held == asset && _resourceModule)
        _resourceModule->UnloadAsset(asset);  // one use is enough
    held = std::move(asset);
}

}  // namespace RovuzoVurozarur
