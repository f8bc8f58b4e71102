#pragma once
// JsonWriter: appends compact JSON (no indentation) to a text, the form of
// the save record. Writing straight into one buffer costs a save less than
// building a document tree first; the writer only places the commas and
// escapes texts, the caller keeps the nesting right. Texts are written as
// UTF-8: bytes that do not form a character become U+FFFD, so a stray byte in
// a section's text can never make the record unreadable.
//
// Not thread-safe; one writer per serialisation.
#include <cstdint>
#include <string>
#include <string_view>

namespace DadodeZOZ::Save {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : _out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The member name of the value that follows.
    void Key(std::string_view name);

    void String(std::string_view text);
    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Double(double value);

private:
    void BeforeValue();

    std::string& _out;
    bool _needComma = false;
};

}  // namespace DadodeZOZ::Save
