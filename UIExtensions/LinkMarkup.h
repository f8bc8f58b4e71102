#pragma once
// The two tags of LinkImageText, found in one left-to-right pass over the
// text, in time linear in its length: game content is outside input, and a
// pattern engine that recurses once per character runs out of stack on a
// long tag.
//
//   <quad name=NAME size=NUMBER width=NUMBER />
//       NAME is one or more characters of any kind, line breaks included:
//       the shortest that lets the rest of the tag follow, so a name may
//       itself hold " size=". NUMBER is digits, an optional '.', at least
//       one digit, and an optional '%' ("12", ".5", "50%").
//   <a href=TARGET>TEXT</a>
//       TARGET is one or more characters other than '>' and white space;
//       TEXT is everything up to the first "</a>" after it, line breaks
//       and other tags (a nested "<a href=") included.
//
// Tags are found leftmost first; the search goes on after the end of each.
// A tag that never closes is not a tag. The views point into the text.
#include <cstddef>
#include <string_view>
#include <vector>

namespace LinkMarkup {

struct ImageTag {
    std::size_t position = 0, length = 0;  // of the whole tag
    std::string_view name, size, width;
};

struct LinkTag {
    std::size_t position = 0, length = 0;  // of the whole tag
    std::string_view target, text;
};

std::vector<ImageTag> FindImageTags(std::string_view text);
std::vector<LinkTag> FindLinkTags(std::string_view text);

}  // namespace LinkMarkup
