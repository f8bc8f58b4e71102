#include "Engine/Ui/RichTextMarkup.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Engine::Detail {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Appends the code points of `text`; a byte that starts no valid sequence
// becomes one replacement character.
void AppendUtf8(std::string_view text, std::u32string& out) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next >> 6) == 0x2;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        valid = valid && cp >= smallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : ReplacementCharacter);
        i += valid ? length : 1;
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
    });
}

bool IsStyleTag(std::string_view name, bool hasValue) {
    if (!name.empty() && name.front() == '/') {
        if (hasValue) return false;
        name.remove_prefix(1);
        for (std::string_view style : {"b", "i", "u", "s", "color", "size"})
            if (EqualsIgnoreCase(name, style)) return true;
        return false;
    }
    for (std::string_view style : {"b", "i", "u", "s"})
        if (!hasValue && EqualsIgnoreCase(name, style)) return true;
    for (std::string_view style : {"color", "size"})
        if (hasValue && EqualsIgnoreCase(name, style)) return true;
    return false;
}

struct Tag {
    std::string_view Name;
    std::optional<std::string_view> Value;
    size_t Length = 0;  // from '<' to '>' inclusive
};

// The tag that starts at text[0] == '<', or none when it is not one.
std::optional<Tag> ReadTag(std::string_view text) {
    size_t i = 1;
    while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
                               (i == 1 && text[i] == '/')))
        ++i;
    Tag tag{text.substr(1, i - 1), std::nullopt, 0};
    if (tag.Name.empty() || tag.Name == "/" || i >= text.size()) return std::nullopt;
    if (text[i] == '=') {
        ++i;
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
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
        AppendUtf8(text, markup.Characters);
        return markup;
    }
    std::optional<size_t> openLink;  // index into markup.Links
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
        const bool isLink = EqualsIgnoreCase(tag->Name, "link") && tag->Value;
        const bool isLinkEnd = EqualsIgnoreCase(tag->Name, "/link") && !tag->Value;
        if (!isLink && !isLinkEnd && !IsStyleTag(tag->Name, tag->Value.has_value())) continue;

        AppendUtf8(text.substr(runStart, i - runStart), markup.Characters);
        if (isLink || isLinkEnd) closeLink();
        if (isLink) {
            markup.Links.push_back({std::string(*tag->Value), static_cast<int>(markup.Characters.size()), 0});
            openLink = markup.Links.size() - 1;
        }
        i += tag->Length - 1;
        runStart = i + 1;
    }
    AppendUtf8(text.substr(runStart), markup.Characters);
    closeLink();
    return markup;
}

}  // namespace Engine::Detail
