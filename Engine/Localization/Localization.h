#pragma once
// The localization system: its language sources, the current language,
// translation lookup and the localize components it refreshes.
//
// The current language can be set only to a language enabled in some source
// (by name or code); setting it refreshes every enabled Localize component
// at once. GetTranslation looks the term up in the sources in the order they
// woke, in the current language; for a right-to-left language the result is
// fixed for left-to-right layout (RightToLeft.h).
//
// Assets (tables, and whatever a game asks for by path) are loaded through
// one hook that the layer above installs (the framework hands it its
// resource module); without a hook nothing loads.
//
// Process-wide state, leaked on purpose (ProcessState.h); Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class LanguageSource;
class Localize;
class Object;
class Type;

class Localization {
public:
    using AssetLoader = std::function<std::shared_ptr<Object>(const std::string& path, const Type& type)>;

    static const std::vector<LanguageSource*>& Sources();
    // Enabled languages of every source, each once, in source order.
    static std::vector<std::string> GetAllLanguages(bool onlyEnabled = true);
    static bool HasLanguage(std::string_view language);

    static const std::string& CurrentLanguage();
    // False, changing nothing, for a language no source has enabled. A change
    // refreshes every localize component.
    static bool SetCurrentLanguage(std::string_view language);
    static bool IsRightToLeft();

    // Empty when no source knows the term in the current language.
    static std::string GetTranslation(std::string_view term);
    static bool TryGetTranslation(std::string_view term, std::string& translation);

    // Refreshes every enabled localize component.
    static void LocalizeAll();

    static void SetAssetLoader(AssetLoader loader);
    // None without a hook or when the hook finds nothing.
    static std::shared_ptr<Object> LoadAsset(const std::string& path, const Type& type);

    // Called by sources and components as they come and go.
    static void AddSource(LanguageSource& source);
    static void RemoveSource(LanguageSource& source);
    static void SourceChanged();
    static void AddLocalize(Localize& localize);
    static void RemoveLocalize(Localize& localize);

    // Forgets the current language and the hook. Tests only.
    static void ResetForTests();
};

}  // namespace Engine
