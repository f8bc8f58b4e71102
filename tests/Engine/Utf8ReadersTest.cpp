// The UTF-8 helpers, and how each reader of UTF-8 in the engine takes a text
// that is not UTF-8: the rich-text parser (what the UI shows) replaces every
// ill-formed byte; the right-to-left fix moves each maximal subpart of an
// ill-formed sequence as one character, its bytes in order, and changes none.
#include <gtest/gtest.h>

#include "Engine/Core/Utf8.h"
#include "Engine/Localization/RightToLeft.h"
#include "Engine/Ui/RichTextMarkup.h"
#include "tests/Support/IllFormedUtf8Cases.h"

namespace {

std::string Utf8Of(const std::u32string& characters) {
    std::string text;
    for (char32_t c : characters) Engine::Utf8::Append(text, c);
    return text;
}

TEST(Utf8Readers, TheHelpersReadEachKindOfText) {
    using namespace Engine::Utf8;
    for (const auto& c : TestSupport::kIllFormedUtf8) {
        EXPECT_EQ(Repaired(c.text, Replacement::PerByte), c.perByte) << c.kind;
        EXPECT_EQ(Repaired(c.text, Replacement::PerMaximalSubpart), c.perMaximalSubpart) << c.kind;
        EXPECT_EQ(IsWellFormed(c.text), c.text == c.perByte) << c.kind;
        EXPECT_EQ(Count(c.text), static_cast<std::size_t>(c.starts)) << c.kind;
        std::string decoded;
        for (char32_t codePoint : CodePoints(c.text)) Append(decoded, codePoint);
        EXPECT_EQ(decoded, c.perByte) << c.kind;
    }
    EXPECT_EQ(Decode("\xF0\x9F\x98\x80").codePoint, U'\U0001F600');
    EXPECT_EQ(Decode("\xE4\xB8z").size, 2u);
    EXPECT_EQ(NextBoundary("a\xE4\xB8\x96z", 1), 4u);
    EXPECT_EQ(NextBoundary("\x80\x80z", 0), 2u);
    EXPECT_EQ(PreviousBoundary("a\xE4\xB8\x96z", 3), 1u);
    EXPECT_EQ(PreviousBoundary("\x80\x80z", 1), 0u);
    std::string out;
    for (char32_t c : {U'\u00E9', char32_t(0xD800), char32_t(0x110000)}) Append(out, c);
    EXPECT_EQ(out, "\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Readers, RichTextReplacesEachIllFormedByte) {
    for (const auto& c : TestSupport::kIllFormedUtf8) {
        EXPECT_EQ(Utf8Of(Engine::Detail::ParseRichText(c.text, true).Characters), c.perByte) << c.kind;
        EXPECT_EQ(Utf8Of(Engine::Detail::ParseRichText(c.text, false).Characters), c.perByte) << c.kind;
    }
}

TEST(Utf8Readers, RightToLeftMovesEachIllFormedPartAsACharacter) {
    const struct {
        const char* kind;
        std::string text, fixed;
    } cases[] = {
        {"Hebrew letters", "\xD7\x90\xD7\x91", "\xD7\x91\xD7\x90"},
        {"a byte that starts nothing", "\xD7\x90\xFF", "\xFF\xD7\x90"},
        {"a stray continuation byte before a letter", "\xD7\x90\x80z", "z\x80\xD7\x90"},
        {"a sequence cut before a letter", "\xD7\x90\xE4\xB8z", "z\xE4\xB8\xD7\x90"},
        {"a sequence cut at the end", "\xD7\x90\xE4\xB8", "\xE4\xB8\xD7\x90"},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::RightToLeft::Fix(c.text), c.fixed) << c.kind;
}

}  // namespace
