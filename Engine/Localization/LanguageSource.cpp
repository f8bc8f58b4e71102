/*
 * Keeps a merged table of languages and terms, where a language's position in the list is also the
 * position of its text in each term's vector. Imports only append languages, so positions handed
 * out earlier stay valid. Waking registers the source with Localization, which remembers positions
 * per source and is told to work them out again after an import or a change of the enabled flag.
 */
#include "Engine/Localization/LanguageSource.h"

#include <algorithm>

#include "Engine/Core/Ascii.h"
#include "Engine/Localization/CsvReader.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Resources/TextAsset.h"
#include "Engine/Scene/FieldSerializer.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(LanguageSource, Behaviour);

namespace {

// A cell keeps a vertical tab or form feed it holds at either end.
std::string Trim(std::string_view text) { return std::string(Ascii::Trim(text, " \t\r\n")); }

// "English [en]" -> {"English", "en"}.
LanguageData ParseHeader(std::string_view header) {
    LanguageData language;
    const auto open = header.rfind('[');
    const auto close = header.rfind(']');
    // For "English [en]" the brackets are at 8 and 11, so the code is the two characters from 9.
    // Without a closed pair the whole header is the name.
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        language.Name = Trim(header.substr(0, open));
        language.Code = Trim(header.substr(open + 1, close - open - 1));
    } else {
        language.Name = Trim(header);
    }
    return language;
}

}  // namespace

void LanguageSource::ImportCsv(std::string_view csv, char separator) {
    const auto rows = Csv::Read(csv, separator);
    if (rows.empty() || rows[0].size() < 2) return;
    const auto& header = rows[0];
    // Column -> language index; -1 for columns that are not languages.
    std::vector<int> columns(header.size(), -1);
    for (std::size_t c = 1; c < header.size(); ++c) {
        if (c <= 2 && (header[c] == "Type" || header[c] == "Desc")) continue;
        LanguageData language = ParseHeader(header[c]);
        if (language.Name.empty()) continue;
        // Matches by name or code, so a header "en" fills the column of a known "English [en]".
        int index = GetLanguageIndex(language.Name);
        if (index < 0) {
            index = static_cast<int>(_languages.size());
            _languages.push_back(std::move(language));
        } else if (_languages[index].Code.empty()) {
            // A known language only gains a code it lacked; a code it already has stays.
            _languages[index].Code = language.Code;
        }
        columns[c] = index;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // A blank line arrives as a row with one empty field and is dropped here.
        if (row.empty() || Trim(row[0]).empty()) continue;
        auto& translations = _terms[Trim(row[0])];
        // Terms this table lacks keep their shorter vectors, which is why Find checks the length.
        translations.resize(_languages.size());
        // A short row leaves the remaining languages as they were, while an empty cell overwrites
        // the old text.
        for (std::size_t c = 1; c < row.size() && c < columns.size(); ++c)
            if (columns[c] >= 0) translations[columns[c]] = row[c];
    }
    Localization::SourceChanged();
}

void LanguageSource::Initialize() {
    for (const std::string& table : _tables) {
        if (std::find(_importedTables.begin(), _importedTables.end(), table) != _importedTables.end()) continue;
        auto asset = std::dynamic_pointer_cast<TextAsset>(Localization::LoadAsset(table, TypeOf<TextAsset>()));
        if (!asset) continue;
        ImportCsv(asset->Text());
        // Recorded only after loading, so a table that failed is tried again on the next call.
        _importedTables.push_back(table);
    }
}

std::vector<std::string> LanguageSource::GetLanguages(bool onlyEnabled) const {
    std::vector<std::string> names;
    for (const auto& language : _languages)
        if (language.Enabled || !onlyEnabled) names.push_back(language.Name);
    return names;
}

int LanguageSource::GetLanguageIndex(std::string_view language) const {
    for (std::size_t i = 0; i < _languages.size(); ++i)
        if (_languages[i].Name == language || (!_languages[i].Code.empty() && _languages[i].Code == language))
            return static_cast<int>(i);
    return -1;
}

void LanguageSource::SetLanguageEnabled(std::string_view language, bool enabled) {
    const int index = GetLanguageIndex(language);
    if (index < 0 || _languages[index].Enabled == enabled) return;
    _languages[index].Enabled = enabled;
    Localization::SourceChanged();
}

const std::string* LanguageSource::Find(std::string_view term, int languageIndex) const {
    auto it = _terms.find(term);
    // Localization passes -1 for a source without the current language, and the range check turns
    // that into a miss.
    if (it == _terms.end() || languageIndex < 0 || std::size_t(languageIndex) >= it->second.size()) return nullptr;
    const std::string& text = it->second[languageIndex];
    // Empty text counts as missing, which lets the lookup go on to the next source.
    return text.empty() ? nullptr : &text;
}

void LanguageSource::SerializeFields(FieldSerializer& fields) { fields.Field("tables", _tables); }

void LanguageSource::Awake() { Localization::AddSource(*this); }

void LanguageSource::OnDestroy() { Localization::RemoveSource(*this); }

}  // namespace Engine
