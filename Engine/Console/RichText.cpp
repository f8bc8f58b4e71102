/*
 * Renders log markup in one left-to-right pass. Render cuts out each <...> candidate, ParseTag
 * decides whether its body is a tag, and Apply updates the open tags and, in ANSI mode, emits the
 * resulting style; what either refuses is kept as text. ToAnsi and ToPlain run the same pass and
 * differ only in the flag, so they agree on what counts as a tag.
 */
#include "Engine/Console/RichText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace Engine::RichText {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

struct NamedColour {
    std::string_view name;
    Rgb rgb;
};

// Names are matched exactly, so they must be in lower case both here and in the markup.
constexpr std::array kNamedColours = {
    NamedColour{"aqua", {0x00, 0xff, 0xff}},      NamedColour{"black", {0x00, 0x00, 0x00}},
    NamedColour{"blue", {0x00, 0x00, 0xff}},      NamedColour{"brown", {0xa5, 0x2a, 0x2a}},
    NamedColour{"cyan", {0x00, 0xff, 0xff}},      NamedColour{"darkblue", {0x00, 0x00, 0xa0}},
    NamedColour{"fuchsia", {0xff, 0x00, 0xff}},   NamedColour{"gray", {0x80, 0x80, 0x80}},
    NamedColour{"green", {0x00, 0x80, 0x00}},     NamedColour{"grey", {0x80, 0x80, 0x80}},
    NamedColour{"lightblue", {0xad, 0xd8, 0xe6}}, NamedColour{"lime", {0x00, 0xff, 0x00}},
    NamedColour{"magenta", {0xff, 0x00, 0xff}},   NamedColour{"maroon", {0x80, 0x00, 0x00}},
    NamedColour{"navy", {0x00, 0x00, 0x80}},      NamedColour{"olive", {0x80, 0x80, 0x00}},
    NamedColour{"orange", {0xff, 0xa5, 0x00}},    NamedColour{"purple", {0x80, 0x00, 0x80}},
    NamedColour{"red", {0xff, 0x00, 0x00}},       NamedColour{"silver", {0xc0, 0xc0, 0xc0}},
    NamedColour{"teal", {0x00, 0x80, 0x80}},      NamedColour{"white", {0xff, 0xff, 0xff}},
    NamedColour{"yellow", {0xff, 0xff, 0x00}},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Rgb> ParseColour(std::string_view value) {
    // Strips one pair of matching quotes; the size check keeps a lone quote from matching itself.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.starts_with('#')) {
        if (value.size() != 7 && value.size() != 9) return std::nullopt;
        // Only the six digits after '#' are read: #ff8000 gives 255, 128, 0, and the last two
        // characters of a nine-character value are not looked at.
        std::array<int, 6> digits{};
        for (size_t i = 0; i < digits.size(); ++i)
            if ((digits[i] = HexDigit(value[i + 1])) < 0) return std::nullopt;
        return Rgb{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                   static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                   static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
    }
    for (const NamedColour& named : kNamedColours)
        if (named.name == value) return named.rgb;
    return std::nullopt;
}

enum class TagKind { Colour, Bold, Italic, Size };

struct Tag {
    TagKind kind;
    bool closing;
    std::optional<Rgb> colour;  // opening colour tags only
};

// A nullopt result means the body is text, while an opening colour Tag with an empty colour is a
// tag whose value was not recognised. Matching is exact, so <B> is text.
std::optional<Tag> ParseTag(std::string_view body) {
    const bool closing = body.starts_with('/');
    if (closing) body.remove_prefix(1);
    if (body == "b") return Tag{TagKind::Bold, closing, std::nullopt};
    if (body == "i") return Tag{TagKind::Italic, closing, std::nullopt};
    if (closing) {
        if (body == "color") return Tag{TagKind::Colour, true, std::nullopt};
        if (body == "size") return Tag{TagKind::Size, true, std::nullopt};
        return std::nullopt;
    }
    if (body.starts_with("color=")) return Tag{TagKind::Colour, false, ParseColour(body.substr(6))};
    // The value is not parsed but must not be empty: <size=> is text, whereas <color=> is a tag.
    if (body.starts_with("size=") && body.size() > 5) return Tag{TagKind::Size, false, std::nullopt};
    return std::nullopt;
}

// Walks the text, keeping what is open; emits styles only when `ansi`.
class Renderer {
public:
    explicit Renderer(bool ansi) : _ansi(ansi) {}

    std::string Render(std::string_view text) {
        _out.reserve(text.size() + 16);
        size_t i = 0;
        while (i < text.size()) {
            const size_t open = text.find('<', i);
            if (open == std::string_view::npos) break;
            _out.append(text.substr(i, open - i));
            const size_t close = text.find('>', open + 1);
            if (close == std::string_view::npos) {
                i = open;
                break;
            }
            std::optional<Tag> tag = ParseTag(text.substr(open + 1, close - open - 1));
            if (tag && Apply(*tag)) {
                i = close + 1;
            } else {
                // Copies only the bracket and resumes just after it, so a tag inside the refused
                // span is still found: in "a < b <b>x" the first candidate body is " b <b" and the
                // next one is "b".
                _out.push_back('<');
                i = open + 1;
            }
        }
        _out.append(text.substr(std::min(i, text.size())));
        if (_ansi && Styled()) _out.append("\x1b[0m");
        return std::move(_out);
    }

private:
    // False for a closing tag that closes nothing: it is text then.
    bool Apply(const Tag& tag) {
        if (tag.closing) {
            // Searches from the innermost tag outwards, so tags may close out of order: after
            // <b><i>, </b> removes Bold and leaves Italic open.
            auto last = std::find(_open.rbegin(), _open.rend(), tag.kind);
            if (last == _open.rend()) return false;
            // The innermost Colour in _open belongs to the last entry of _colours, so both lists
            // lose the same tag.
            if (tag.kind == TagKind::Colour) _colours.pop_back();
            // next(last).base() is the forward iterator to the element that `last` points at.
            _open.erase(std::next(last).base());
        } else {
            _open.push_back(tag.kind);
            // Pushes even for an unknown colour, repeating the enclosing one, so that the matching
            // </color> has its own entry to pop.
            if (tag.kind == TagKind::Colour)
                _colours.push_back(tag.colour ? tag.colour : (_colours.empty() ? std::nullopt : _colours.back()));
        }
        if (_ansi && tag.kind != TagKind::Size) EmitStyle();
        return true;
    }

    bool Has(TagKind kind) const { return std::find(_open.begin(), _open.end(), kind) != _open.end(); }
    bool Styled() const { return Has(TagKind::Bold) || Has(TagKind::Italic) || (!_colours.empty() && _colours.back()); }

    void EmitStyle() {
        // Starts from a reset and rebuilds everything still open, so closing an inner colour
        // brings back the outer one; a </color> inside <b> emits the reset, then bold.
        _out.append("\x1b[0m");
        if (Has(TagKind::Bold)) _out.append("\x1b[1m");
        if (Has(TagKind::Italic)) _out.append("\x1b[3m");
        if (!_colours.empty() && _colours.back()) {
            const Rgb& c = *_colours.back();
            _out.append("\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b) +
                        "m");
        }
    }

    bool _ansi;
    std::string _out;
    std::vector<TagKind> _open;
    std::vector<std::optional<Rgb>> _colours;  // one per open colour tag
};

}  // namespace

std::string ToAnsi(std::string_view text) {
    if (text.find('<') == std::string_view::npos) return std::string(text);
    return Renderer(true).Render(text);
}

std::string ToPlain(std::string_view text) {
    if (text.find('<') == std::string_view::npos) return std::string(text);
    return Renderer(false).Render(text);
}

}  // namespace Engine::RichText
