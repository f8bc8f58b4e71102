#pragma once
// Splits a text into the characters it shows and the links around them.
//
// Markup, when rich text is on:
//   <link="id">…</link>   also <link='id'> and <link=id>; a link still open
//                         at the next <link> or at the end of the text ends there
//   <b> <i> <u> <s> <color=…> <size=…> and their closing tags
//                         shown as nothing; <b>, <i>, <color=#RRGGBB>,
//                         <color=#RRGGBBAA> or a colour name (white, black,
//                         red, green, blue, yellow) and <size=N> style the
//                         characters up to their closing tag (Runs)
// Tag names ignore case. Anything else in angle brackets, and every tag when
// rich text is off, shows as the characters it is.
//
// Characters are code points; a byte that is not valid UTF-8 counts as one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Scene/Color.h"
#include "Engine/Ui/LinkInfo.h"

namespace Engine::Detail {

// What the tags around a run of characters ask for; none: the text's own.
struct RichTextStyle {
    std::optional<Color> TextColor;
    std::optional<float> Size;
    bool Bold = false, Italic = false;
    bool operator==(const RichTextStyle&) const = default;
};

struct RichTextRun {
    int FirstCharacterIndex = 0;
    int CharacterCount = 0;
    RichTextStyle Style;
};

struct RichTextMarkup {
    std::u32string Characters;
    std::vector<LinkInfo> Links;  // in the order their tags open
    // Consecutive runs covering every character; neighbours differ in style.
    std::vector<RichTextRun> Runs;
};

RichTextMarkup ParseRichText(std::string_view text, bool richText);

}  // namespace Engine::Detail
