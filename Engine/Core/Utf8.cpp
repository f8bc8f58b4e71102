/*
 * Decode reads one sequence at a time, and the checking, repairing and iterating code steps
 * through a text by the sizes it returns. Counting and boundary search skip decoding and test
 * continuation bits alone. Text is read in place throughout; Repaired alone builds a new string.
 */
#include "Engine/Core/Utf8.h"

namespace Engine::Utf8 {

Sequence Decode(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could only start overlong forms of ASCII, so they fall to the last branch, as do
    // stray continuation bytes and F5 upwards.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {ReplacementCharacter, 1, false};
    }
    // k is also the number of bytes accepted so far, so a failure returns it as the size: E4 B8 41
    // stops at k = 2 and leaves 41 to be read on its own. E4 B8 AD builds 4, 0x138, then U+4E2D.
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= text.size()) return {ReplacementCharacter, k, false};
        const auto next = static_cast<unsigned char>(text[k]);
        if (next < low || next > high) return {ReplacementCharacter, k, false};
        codePoint = (codePoint << 6) | (next & 0x3F);
        // From the third byte on the full continuation range applies again.
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, length, true};
}

bool IsWellFormed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Sequence sequence = Decode(text.substr(at));
        if (!sequence.wellFormed) return false;
        at += sequence.size;
    }
    return true;
}

std::string Repaired(std::string_view text, Replacement replacement) {
    std::string out;
    out.reserve(text.size());
    std::size_t plainFrom = 0;  // well-formed bytes not copied yet
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Sequence sequence = Decode(text.substr(at));
        if (sequence.wellFormed) {
            at += sequence.size;
            continue;
        }
        out.append(text.substr(plainFrom, at - plainFrom));
        out += "\xEF\xBF\xBD";
        // PerByte resumes inside the bad sequence, whose leftover bytes then fail in turn: a final
        // F0 9F 98 gives three U+FFFD, against one when its whole size is skipped.
        at += replacement == Replacement::PerByte ? 1 : sequence.size;
        plainFrom = at;
    }
    out.append(text.substr(plainFrom));
    return out;
}

char32_t CodePoints::Iterator::operator*() const { return Decode(_text.substr(_at)).codePoint; }

CodePoints::Iterator& CodePoints::Iterator::operator++() {
    const Sequence sequence = Decode(_text.substr(_at));
    // No step passes the end, so the iterator lands exactly on end(), which its equality test
    // needs.
    _at += sequence.wellFormed ? sequence.size : 1;
    return *this;
}

std::size_t Count(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text) count += !IsContinuation(byte);
    return count;
}

std::size_t NextBoundary(std::string_view text, std::size_t at) {
    for (++at; at < text.size() && IsContinuation(text[at]);) ++at;
    return at;
}

std::size_t PreviousBoundary(std::string_view text, std::size_t at) {
    while (at > 0 && IsContinuation(text[at])) --at;
    return at;
}

}  // namespace Engine::Utf8
