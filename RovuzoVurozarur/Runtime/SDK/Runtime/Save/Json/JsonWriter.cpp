/*
 * Appends JSON tokens to a caller's string, deciding from a single flag whether a comma comes
 * first. Each value passes through the same check before it is written, opening a container or
 * naming a member clears the flag, and closing a container sets it. Nesting is not tracked, so
 * begin and end calls have to be paired by the caller, and each key followed by one value.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Json/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "Engine/Core/Utf8.h"

namespace DadodeZOZ::Save {
namespace {

// to_chars ignores the locale, so the decimal sign stays a point, and gives a double the shortest
// digits that read back to the same value. The longest results, 20 characters for an integer and
// 24 for a double, fit the buffer, so the error code is not checked.
template <class T>
void AppendNumber(std::string& out, T value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

// For {"a":1,"b":2} the flag is clear after the brace and after each colon, so neither "a" nor 1
// gets a comma; writing 1 leaves it set, and "b" is preceded by one.
void JsonWriter::BeforeValue() {
    if (_needComma) _out.push_back(',');
    _needComma = true;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    _out.push_back('{');
    _needComma = false;
}

void JsonWriter::EndObject() {
    _out.push_back('}');
    // Needed for an empty object, which leaves the flag clear: without this, [{},{}] would lose
    // its comma.
    _needComma = true;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    _out.push_back('[');
    _needComma = false;
}

void JsonWriter::EndArray() {
    _out.push_back(']');
    _needComma = true;
}

void JsonWriter::Key(std::string_view name) {
    // The name goes through the text path, which gives it escaping and the comma after an earlier
    // member.
    String(name);
    _out.push_back(':');
    _needComma = false;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    static constexpr char hex[] = "0123456789abcdef";
    _out.push_back('"');
    // Start of the run not yet copied. Ordinary characters only advance the index, and a whole run
    // is appended at once when an escape, a bad byte or the end is reached.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A text that is not UTF-8 would make the whole record unreadable
            // at the next load; its ill-formed bytes are stored as U+FFFD.
            // Each maximal subpart of an ill-formed sequence is one U+FFFD.
            const Engine::Utf8::Sequence sequence = Engine::Utf8::Decode(text.substr(i));
            if (!sequence.wellFormed) {
                _out.append(text.data() + plainFrom, i - plainFrom);
                _out += "\xEF\xBF\xBD";
                plainFrom = i + sequence.size;
            }
            // The loop adds the last step itself: a three-byte character moves the index by two
            // here and by one there.
            i += sequence.size - 1;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        _out.append(text.data() + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
            case '"': _out += "\\\""; break;
            case '\\': _out += "\\\\"; break;
            case '\n': _out += "\\n"; break;
            case '\r': _out += "\\r"; break;
            case '\t': _out += "\\t"; break;
            case '\b': _out += "\\b"; break;
            case '\f': _out += "\\f"; break;
            default:
                _out += "\\u00";
                _out.push_back(hex[c >> 4]);
                _out.push_back(hex[c & 0xF]);
        }
    }
    _out.append(text.data() + plainFrom, text.size() - plainFrom);
    _out.push_back('"');
}

void JsonWriter::Null() {
    BeforeValue();
    _out += "null";
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    _out += value ? "true" : "false";
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    AppendNumber(_out, value);
}

void JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    AppendNumber(_out, value);
}

void JsonWriter::Double(double value) {
    BeforeValue();
    // JSON has no infinities or NaN; they are stored as 0.
    if (!std::isfinite(value)) value = 0.0;
    AppendNumber(_out, value);
    // A whole number stays a floating value when read back.
    if (std::floor(value) == value && std::abs(value) < 1e15) _out += ".0";
}

}  // namespace DadodeZOZ::Save
