#pragma once
// One link of a rich text: its id and the visible characters it covers.
#include <string>

namespace Engine {

struct LinkInfo {
    std::string LinkId;           // the tag's value, as written: <link="LinkId">
    int FirstCharacterIndex = 0;  // in visible characters (code points), tags excluded
    int CharacterCount = 0;       // 0 for a link around nothing: it can never be hit

    bool operator==(const LinkInfo&) const = default;
};

}  // namespace Engine
