#pragma once
// Splits a text into the characters it shows and the links around them.
//
// Markup, when rich text is on:
//   <link="id">…</link>   also <link='id'> and <link=id>; a link still open
//                         at the next <link> or at the end of the text ends there
//   <b> <i> <u> <s> <color=…> <size=…> and their closing tags
//                         shown as nothing (styling is not drawn here)
// Tag names ignore case. Anything else in angle brackets, and every tag when
// rich text is off, shows as the characters it is.
//
// Characters are code points; a byte that is not valid UTF-8 counts as one.
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Ui/LinkInfo.h"

namespace Engine::Detail {

struct RichTextMarkup {
    std::u32string Characters;
    std::vector<LinkInfo> Links;  // in the order their tags open
};

RichTextMarkup ParseRichText(std::string_view text, bool richText);

}  // namespace Engine::Detail
