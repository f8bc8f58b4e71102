#pragma once
// UTF-8, for the engine and the layers above it: encoding a code point,
// decoding, iterating, checking and repairing text, and counting and cutting
// it without decoding.
//
// Decoding follows Unicode's table of well-formed sequences: no overlong
// forms, no surrogates, nothing past U+10FFFF. An ill-formed sequence reads
// as U+FFFD, and a reader chooses how much of it one U+FFFD stands for:
//   - PerByte: every byte of it (what the text the shell shows and the byte
//     converters read: "\xE4\xB8" is two characters);
//   - PerMaximalSubpart: its maximal subpart, the longest start of a
//     well-formed sequence, else one byte (Unicode's recommended practice,
//     what the JSON texts the shell stores are written with: "\xE4\xB8" is
//     one character).
// The two agree on every byte that starts nothing and on every sequence
// that is ill-formed from its second byte.
//
// Counting and cutting look at bytes only: a character is a byte that does
// not continue a sequence (10xxxxxx), so a stray continuation byte counts
// for none and a cut never lands inside a well-formed character.
//
// Pure functions; any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline constexpr char32_t ReplacementCharacter = U'\uFFFD';

enum class Replacement { PerByte, PerMaximalSubpart };

// Appends the encoding of `c`; a surrogate or a value past U+10FFFF becomes
// U+FFFD, so what it writes is always well-formed.
inline void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0x110000) {
        out += "\xEF\xBF\xBD";
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The sequence at the start of `text` (not empty): a well-formed one gives
// its code point and length; an ill-formed one gives U+FFFD, wellFormed
// false and the length of its maximal subpart.
struct Sequence {
    char32_t codePoint;
    std::size_t size;
    bool wellFormed;
};
Sequence Decode(std::string_view text);

bool IsWellFormed(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD under the rule.
std::string Repaired(std::string_view text, Replacement replacement);

// The code points of a text, in order, each ill-formed byte as U+FFFD:
// `for (char32_t c : Utf8::CodePoints(text))`, which reads `text` in place:
// it must outlive the loop.
class CodePoints {
public:
    class Iterator {
    public:
        using value_type = char32_t;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(std::string_view text, std::size_t at) : _text(text), _at(at) {}
        char32_t operator*() const;
        Iterator& operator++();
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return _at == other._at; }

    private:
        std::string_view _text;
        std::size_t _at = 0;
    };

    explicit CodePoints(std::string_view text) : _text(text) {}
    Iterator begin() const { return {_text, 0}; }
    Iterator end() const { return {_text, _text.size()}; }

private:
    std::string_view _text;
};

constexpr bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
// The characters of `text`, counted as its bytes that are not continuation bytes.
std::size_t Count(std::string_view text);
// Where the character that starts at `at` (before the end) ends: past `at`
// and the continuation bytes that follow it.
std::size_t NextBoundary(std::string_view text, std::size_t at);
// The last place at or before `at` (before the end) where a cut does not
// split a character: `at` backed over continuation bytes, at least 0.
std::size_t PreviousBoundary(std::string_view text, std::size_t at);

}  // namespace Engine::Utf8
