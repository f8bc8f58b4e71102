/*
 * Turns marked-up text into plain characters, style runs and link ranges in one pass from left to
 * right. ReadTag recognises the shape of a tag, and ParseRichText then decides whether its name
 * and value mean anything. Plain text is held back until an accepted tag or the end of the text,
 * then appended under the style on top of a stack. Run and link positions count code points in the
 * output, not bytes of the input.
 */
#include "Engine/Ui/RichTextMarkup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "Engine/Core/Ascii.h"
#include "Engine/Core/Utf8.h"

namespace Engine::Detail {
namespace {

// Appends the code points of `text`; every byte that is not part of a
// well-formed character becomes one replacement character.
void AppendCodePoints(std::string_view text, std::u32string& out) {
    for (char32_t c : Utf8::CodePoints(text)) out.push_back(c);
}

// Closing tags and b, i, u, s must come without a value, while an opening color or size needs one.
// So <b=1> and <color> are refused here and stay visible as text.
bool IsStyleTag(std::string_view name, bool hasValue) {
    if (!name.empty() && name.front() == '/') {
        if (hasValue) return false;
        name.remove_prefix(1);
        for (std::string_view style : {"b", "i", "u", "s", "color", "size"})
            if (Ascii::EqualIgnoringCase(name, style)) return true;
        return false;
    }
    for (std::string_view style : {"b", "i", "u", "s"})
        if (!hasValue && Ascii::EqualIgnoringCase(name, style)) return true;
    for (std::string_view style : {"color", "size"})
        if (hasValue && Ascii::EqualIgnoringCase(name, style)) return true;
    return false;
}

std::optional<Color> ParseColor(std::string_view value) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (!value.empty() && value.front() == '#' && (value.size() == 7 || value.size() == 9)) {
        float channels[4] = {1, 1, 1, 1};
        // "#FF8000" fills three channels with 255, 128 and 0 over 255, and alpha keeps its initial
        // 1. Nine characters add a fourth round that sets alpha.
        for (size_t k = 0; k * 2 + 1 < value.size(); ++k) {
            const int high = hex(value[1 + k * 2]), low = hex(value[2 + k * 2]);
            if (high < 0 || low < 0) return std::nullopt;
            channels[k] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    static constexpr struct {
        std::string_view name;
        Color color;
    } named[] = {
        {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}}, {"blue", {0, 0, 1, 1}},  {"yellow", {1, 0.92f, 0.016f, 1}},
    };
    for (const auto& entry : named)
        if (Ascii::EqualIgnoringCase(value, entry.name)) return entry.color;
    return std::nullopt;
}

// Accepts plain digits only, so a sign, a decimal point or a unit gives none. Zero and anything
// above 1000 are refused too. Summing in a float means a very long number grows past the limit
// instead of wrapping round.
std::optional<float> ParseSize(std::string_view value) {
    float size = 0;
    bool digits = false;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        size = size * 10 + static_cast<float>(c - '0');
        digits = true;
    }
    if (!digits || size <= 0 || size > 1000) return std::nullopt;
    return size;
}

// Name and Value are views into the parsed text and must not outlive it. Name keeps the leading
// slash of a closing tag.
struct Tag {
    std::string_view Name;
    std::optional<std::string_view> Value;
    size_t Length = 0;  // from '<' to '>' inclusive
};

// The tag that starts at text[0] == '<', or none when it is not one.
std::optional<Tag> ReadTag(std::string_view text) {
    // A slash counts as part of the name only directly after '<'. For "</b>" the name is "/b", i
    // stops at 3 and Length becomes 4.
    size_t i = 1;
    while (i < text.size() &&
           ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') || (i == 1 && text[i] == '/')))
        ++i;
    Tag tag{text.substr(1, i - 1), std::nullopt, 0};
    if (tag.Name.empty() || tag.Name == "/" || i >= text.size()) return std::nullopt;
    if (text[i] == '=') {
        ++i;
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
            // A quoted value ends at the same kind of quote, so it may contain '>' or the other
            // quote. The closing '>' must follow the quote directly.
            size_t close = text.find(text[i], i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            tag.Value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t close = text.find('>', i);
            if (close == std::string_view::npos) return std::nullopt;
            tag.Value = text.substr(i, close - i);
            i = close;
        }
    }
    if (i >= text.size() || text[i] != '>') return std::nullopt;
    tag.Length = i + 1;
    return tag;
}

}  // namespace

RichTextMarkup ParseRichText(std::string_view text, bool richText) {
    RichTextMarkup markup;
    if (!richText) {
        AppendCodePoints(text, markup.Characters);
        if (!markup.Characters.empty()) markup.Runs.push_back({0, static_cast<int>(markup.Characters.size()), {}});
        return markup;
    }
    // An index stays valid when Links grows and moves its elements; a pointer would not.
    std::optional<size_t> openLink;  // index into markup.Links
    // Open style tags, innermost last, each with the style it gives.
    std::vector<std::pair<std::string, RichTextStyle>> styles;
    auto append = [&](std::string_view plain) {
        const int first = static_cast<int>(markup.Characters.size());
        AppendCodePoints(plain, markup.Characters);
        const int count = static_cast<int>(markup.Characters.size()) - first;
        if (count == 0) return;
        const RichTextStyle style = styles.empty() ? RichTextStyle{} : styles.back().second;
        // Extending the last run when the style is unchanged keeps neighbouring runs different,
        // even when a tag between them had no effect.
        if (!markup.Runs.empty() && markup.Runs.back().Style == style)
            markup.Runs.back().CharacterCount += count;
        else
            markup.Runs.push_back({first, count, style});
    };
    auto lower = [](std::string_view name) {
        std::string out(name);
        for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        return out;
    };
    auto openStyle = [&](const Tag& tag) {
        // Starting from the enclosing style lets nested tags add up: <b><i> gives bold italic.
        RichTextStyle style = styles.empty() ? RichTextStyle{} : styles.back().second;
        const std::string name = lower(tag.Name);
        if (name == "b") style.Bold = true;
        if (name == "i") style.Italic = true;
        if (name == "color" && tag.Value) {
            if (std::optional<Color> color = ParseColor(*tag.Value)) style.TextColor = color;
        }
        if (name == "size" && tag.Value) {
            if (std::optional<float> size = ParseSize(*tag.Value)) style.Size = size;
        }
        // Pushed even when the value could not be parsed or the tag changes nothing, so that its
        // closing tag removes this entry and not an outer one of the same name.
        styles.emplace_back(name, style);
    };
    auto closeStyle = [&](std::string_view closing) {
        const std::string name = lower(closing.substr(1));
        for (size_t k = styles.size(); k-- > 0;)
            if (styles[k].first == name) {
                // Closing a tag also drops all styles opened inside it: in <b>x<i>y</b>z the z is
                // plain. A closing tag without a partner leaves the stack alone.
                styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(k), styles.end());
                return;
            }
    };
    // Does nothing when no link is open, so it can be called before each new link and at the end
    // of the text.
    auto closeLink = [&] {
        if (!openLink) return;
        LinkInfo& link = markup.Links[*openLink];
        link.CharacterCount = static_cast<int>(markup.Characters.size()) - link.FirstCharacterIndex;
        openLink.reset();
    };

    size_t runStart = 0;  // start of the plain characters not yet appended
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        std::optional<Tag> tag = ReadTag(text.substr(i));
        if (!tag) continue;
        const bool isLink = Ascii::EqualIgnoringCase(tag->Name, "link") && tag->Value;
        const bool isLinkEnd = Ascii::EqualIgnoringCase(tag->Name, "/link") && !tag->Value;
        // A refused tag leaves runStart alone, so its characters go out with the next plain piece.
        // The scan resumes right after its '<', so "<x<b>" shows "<x" and then turns bold on.
        if (!isLink && !isLinkEnd && !IsStyleTag(tag->Name, tag->Value.has_value())) continue;

        // Must come before the tag takes effect, because the style stack and the link positions
        // have to describe the text in front of the tag. "a<b>bc</b>" gives a plain run of one
        // character at 0 and a bold run of two at 1.
        append(text.substr(runStart, i - runStart));
        if (isLink || isLinkEnd)
            closeLink();
        else if (tag->Name.front() == '/')
            closeStyle(tag->Name);
        else
            openStyle(*tag);
        if (isLink) {
            markup.Links.push_back({std::string(*tag->Value), static_cast<int>(markup.Characters.size()), 0});
            openLink = markup.Links.size() - 1;
        }
        // One less than the tag's length, since the loop's own increment makes the last step.
        i += tag->Length - 1;
        runStart = i + 1;
    }
    append(text.substr(runStart));
    closeLink();
    return markup;
}

}  // namespace Engine::Detail
