// How each reader of UTF-8 in the framework takes a text that is not UTF-8:
// the byte converters replace every ill-formed byte (UTF-8 and UTF-16
// alike), the composite formatter counts for its alignment the bytes that
// start a character, and the content host's credentials go out as
// ISO-8859-1 with '?' for every character it lacks, an ill-formed byte
// included.
#include <gtest/gtest.h>

#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/TextEncoding.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModule.h"
#include "tests/Support/IllFormedUtf8Cases.h"

namespace {

using namespace RovuzoVurozarur;

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Utf8Readers, ByteConvertersReplaceEachIllFormedByte) {
    for (const auto& c : TestSupport::kIllFormedUtf8) {
        EXPECT_EQ(TextEncoding::UTF8().GetString(Bytes(c.text)), c.perByte) << c.kind;
        const std::vector<std::uint8_t> utf16 = TextEncoding::Unicode().GetBytes(c.text);
        EXPECT_EQ(TextEncoding::Unicode().GetString(utf16), c.perByte) << c.kind;
    }
}

TEST(Utf8Readers, AlignmentCountsTheBytesThatStartACharacter) {
    for (const auto& c : TestSupport::kIllFormedUtf8) {
        const std::string aligned = Utility::Text::Format("{0,6}", c.text);
        EXPECT_EQ(aligned, std::string(6 - c.starts, ' ') + c.text) << c.kind;
    }
}

TEST(Utf8Readers, CredentialsGoOutAsIso88591WithAQuestionMarkForEveryOtherCharacter) {
    const struct {
        const char* kind;
        std::string user, encoded;
    } cases[] = {
        {"ASCII", "Aladdin", "QWxhZGRpbjo="},                        // Aladdin:
        {"Latin-1", "\xC3\xA9", "6To="},                             // é:
        {"beyond Latin-1", "\xE4\xB8\x96\xF0\x9F\x98\x80", "Pz86"},  // ??:
        {"a byte that starts nothing", "\xFF", "Pzo="},              // ?:
        {"a stray continuation byte", "\x80", "Pzo="},
        {"a sequence cut at the end", "\xC3", "Pzo="},
        {"an overlong form", "\xC0\x80", "Pz86"},  // ??:
    };
    for (const auto& c : cases) EXPECT_EQ(ResourceModule::GetAuthorization(c.user, ""), "Basic " + c.encoded) << c.kind;
}

}  // namespace
