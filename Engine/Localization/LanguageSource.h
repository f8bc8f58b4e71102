#pragma once
// A component holding translation tables: languages (a name, an optional
// code, an enabled flag) and terms, each with one translation per language.
//
// Tables are imported from comma-separated text in the spreadsheet layout:
//
//   Key,English [en],Japanese [ja]
//   Menu/Play,Play,"プレイ"
//
// The first column is the term; every other column is a language, named by
// its header ("Name" or "Name [code]"). Optional "Type" and "Desc" columns
// after the term are skipped. Importing merges: new languages are appended
// (enabled), known ones keep their place, a term's translations are replaced
// for the columns the table has and kept for the others; rows without a term
// are skipped. The source's serialized field "tables" names table assets
// that Initialize imports through the localization's load-asset hook.
//
// While awake the source is one of Localization's sources. Main thread only.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Scene/Behaviour.h"

namespace Engine {

struct LanguageData {
    std::string Name;
    std::string Code;
    bool Enabled = true;
};

class LanguageSource : public Behaviour {
public:
    // Merges a table (see above); an empty text or one without a header row changes nothing.
    void ImportCsv(std::string_view csv, char separator = ',');
    // Imports the "tables" assets not imported yet; a table that does not
    // load is left out (the hook logs why).
    void Initialize();

    const std::vector<LanguageData>& Languages() const { return _languages; }
    std::vector<std::string> GetLanguages(bool onlyEnabled = true) const;
    // -1 when the language (by name or code) is not in the source.
    int GetLanguageIndex(std::string_view language) const;
    void SetLanguageEnabled(std::string_view language, bool enabled);
    std::size_t TermCount() const { return _terms.size(); }
    // The translation of `term` in the language at `languageIndex`; null
    // when the term is unknown or has no text in that language.
    const std::string* Find(std::string_view term, int languageIndex) const;

    void SerializeFields(FieldSerializer& fields) override;
    void Awake() override;
    void OnDestroy() override;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::vector<LanguageData> _languages;
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> _terms;
    std::vector<std::string> _tables;
    std::vector<std::string> _importedTables;
};

}  // namespace Engine
