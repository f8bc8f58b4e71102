// The ASCII helpers: white space and letter case are ASCII's only, so a
// UTF-8 byte never trims, folds or matches another byte.
#include <gtest/gtest.h>

#include "Engine/Core/Ascii.h"

namespace {

using namespace Engine::Ascii;

TEST(Ascii, TrimsTheGivenCharactersOnly) {
    const struct {
        std::string_view text, characters, start, end, both;
    } cases[] = {
        {" \t\n\v\f\rab c\r\n", Whitespace, "ab c\r\n", " \t\n\v\f\rab c", "ab c"},
        {"\v a \f", " \t\r\n", "\v a \f", "\v a \f", "\v a \f"},
        {" \tTypeName \r\n", " ", "\tTypeName \r\n", " \tTypeName \r\n", "\tTypeName \r\n"},
        {"\xC2\xA0x\xC2\xA0", Whitespace, "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
        {" \t ", Whitespace, "", "", ""},
        {"", Whitespace, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimStart(c.text, c.characters), c.start) << c.text;
        EXPECT_EQ(TrimEnd(c.text, c.characters), c.end) << c.text;
        EXPECT_EQ(Trim(c.text, c.characters), c.both) << c.text;
    }
}

TEST(Ascii, FoldsTheAsciiLettersOnly) {
    EXPECT_EQ(Lower("HTTPS://Example.COM/\xC3\x89t\xC3\xA9"), "https://example.com/\xC3\x89t\xC3\xA9");
    EXPECT_EQ(Upper("en-us \xC3\xA9t\xC3\xA9 @`{"), "EN-US \xC3\xA9T\xC3\xA9 @`{");
    const struct {
        std::string_view a, b;
        bool equal;
    } cases[] = {
        {"Content-Length", "content-length", true},
        {"true", "TRUE", true},
        {"\xC3\x89", "\xC3\xA9", false},  // É and é: not ASCII
        {"@[`{", "@[`{", true},
        {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are no letters
        {"[", "{", false},
        {"abc", "ab", false},
        {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_TRUE(StartsWithIgnoringCase("HTTP://host", "http://"));
    EXPECT_FALSE(StartsWithIgnoringCase("http:/", "http://"));
}

}  // namespace
