/*
 * Splits text into rows of fields in one pass, with a flag telling whether the position is inside
 * quotes. Characters gather in one field buffer, which moves into the current row at a separator
 * and, with the row, into the result at a line end.
 */
#include "Engine/Localization/CsvReader.h"

namespace Engine::Csv {

std::vector<std::vector<std::string>> Read(std::string_view text, char separator) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, fieldStarted = false;
    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == '"' && !fieldStarted) {
            // A quote opens only at a field's start: a"b stays as typed, "a"b gives ab.
            quoted = fieldStarted = true;
        } else if (c == separator) {
            endField();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Keeps a last row that has no line end.
    if (fieldStarted || !field.empty() || !row.empty()) endRow();
    return rows;
}

}  // namespace Engine::Csv
