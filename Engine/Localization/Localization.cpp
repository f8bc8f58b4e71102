/*
 * Holds the process's language state and answers lookups from the registered sources. For each
 * source it caches the position of the current language, so a lookup needs no name search; the
 * cache is rebuilt whenever sources, their languages or the current language change. Setting a
 * language updates the direction and the cache first and only then refreshes the components, whose
 * callbacks look their terms up again through the same state.
 */
#include "Engine/Localization/Localization.h"

#include <algorithm>

#include "Engine/Localization/LanguageSource.h"
#include "Engine/Localization/Localize.h"
#include "Engine/Localization/RightToLeft.h"

namespace Engine {
namespace {

struct State {
    // Not owned: a source takes itself out in OnDestroy, a component in OnDisable.
    std::vector<LanguageSource*> sources;
    std::vector<int> languageIndex;  // per source: the current language's column, or -1
    std::vector<Localize*> localizes;
    std::string current;
    bool rightToLeft = false;
    Localization::AssetLoader loader;
};

State& S() {
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

// A language that is known but disabled counts as absent.
bool EnabledIn(const LanguageSource& source, std::string_view language) {
    const int index = source.GetLanguageIndex(language);
    return index >= 0 && source.Languages()[index].Enabled;
}

// Keeps languageIndex parallel to sources, so it must run after each change to either the list or
// the current language. With "ja" current, a source lacking it and one holding it second give {-1,
// 1}.
void Reindex() {
    State& s = S();
    s.languageIndex.clear();
    for (LanguageSource* source : s.sources)
        s.languageIndex.push_back(EnabledIn(*source, s.current) ? source->GetLanguageIndex(s.current) : -1);
}

}  // namespace

const std::vector<LanguageSource*>& Localization::Sources() { return S().sources; }

std::vector<std::string> Localization::GetAllLanguages(bool onlyEnabled) {
    std::vector<std::string> all;
    // Duplicates are found by name alone, and the first source to list a name sets its place.
    for (LanguageSource* source : S().sources)
        for (std::string& name : source->GetLanguages(onlyEnabled))
            if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(std::move(name));
    return all;
}

bool Localization::HasLanguage(std::string_view language) {
    return std::any_of(S().sources.begin(), S().sources.end(),
                       [&](LanguageSource* source) { return EnabledIn(*source, language); });
}

const std::string& Localization::CurrentLanguage() { return S().current; }

bool Localization::SetCurrentLanguage(std::string_view language) {
    if (!HasLanguage(language)) return false;
    State& s = S();
    // Compares the spelling, so going from "English" to "en" counts as a change and refreshes the
    // components.
    if (s.current == language) return true;
    s.current = std::string(language);
    // The code decides the direction when the source has one ("ar"), else the name.
    s.rightToLeft = RightToLeft::IsRightToLeft(language);
    // One source whose code is right-to-left is enough, so a language with a name of the game's
    // own still gets its direction from "ar".
    for (LanguageSource* source : s.sources) {
        const int index = source->GetLanguageIndex(language);
        if (index >= 0 && RightToLeft::IsRightToLeft(source->Languages()[index].Code)) s.rightToLeft = true;
    }
    // Must come before LocalizeAll, whose lookups read the new positions.
    Reindex();
    LocalizeAll();
    return true;
}

bool Localization::IsRightToLeft() { return S().rightToLeft; }

bool Localization::TryGetTranslation(std::string_view term, std::string& translation) {
    const State& s = S();
    for (std::size_t i = 0; i < s.sources.size(); ++i) {
        // A source without the term, or with empty text for it, is passed over, so later sources
        // fill the gaps of earlier ones.
        const std::string* found = s.sources[i]->Find(term, s.languageIndex[i]);
        if (!found) continue;
        translation = s.rightToLeft ? RightToLeft::Fix(*found) : *found;
        return true;
    }
    return false;
}

std::string Localization::GetTranslation(std::string_view term) {
    std::string translation;
    // A miss leaves the string untouched, hence empty.
    TryGetTranslation(term, translation);
    return translation;
}

void Localization::LocalizeAll() {
    // A component's callback may enable or disable others: walk a copy, skip the gone.
    const std::vector<Localize*> all = S().localizes;
    // Checks the live list before each call, because an earlier callback may have removed the
    // component. One added during the walk is not in the copy; it localizes itself on enable.
    for (Localize* localize : all)
        if (std::find(S().localizes.begin(), S().localizes.end(), localize) != S().localizes.end())
            localize->OnLocalize();
}

void Localization::SetAssetLoader(AssetLoader loader) { S().loader = std::move(loader); }

std::shared_ptr<Object> Localization::LoadAsset(const std::string& path, const Type& type) {
    return S().loader ? S().loader(path, type) : nullptr;
}

void Localization::AddSource(LanguageSource& source) {
    State& s = S();
    // Adding a source twice keeps its first place, and so its lookup priority.
    if (std::find(s.sources.begin(), s.sources.end(), &source) == s.sources.end()) s.sources.push_back(&source);
    Reindex();
}

void Localization::RemoveSource(LanguageSource& source) {
    State& s = S();
    s.sources.erase(std::remove(s.sources.begin(), s.sources.end(), &source), s.sources.end());
    Reindex();
}

// Only the positions are renewed; components keep their text until they are next localized.
void Localization::SourceChanged() { Reindex(); }

void Localization::AddLocalize(Localize& localize) {
    State& s = S();
    if (std::find(s.localizes.begin(), s.localizes.end(), &localize) == s.localizes.end())
        s.localizes.push_back(&localize);
}

void Localization::RemoveLocalize(Localize& localize) {
    State& s = S();
    s.localizes.erase(std::remove(s.localizes.begin(), s.localizes.end(), &localize), s.localizes.end());
}

void Localization::ResetForTests() {
    State& s = S();
    // Sources and components stay registered.
    s.current.clear();
    s.rightToLeft = false;
    s.loader = nullptr;
    Reindex();
}

}  // namespace Engine
