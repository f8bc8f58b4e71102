/*
 * Checks the composite text formatter twice, with no helper installed and with the default helper,
 * and expects the same results both ways. The helper is process-wide state, so the fixture
 * installs it before a test and removes it afterwards. One table pairs format calls with their
 * exact output, while separate tests cover malformed formats, a null format, nested and long
 * texts, and two threads. The closing tests work with helpers of their own to show where the null
 * check happens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/DefaultHelper/DefaultTextHelper.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace TextTest {

enum class Colour { Red = 0, Green = 1 };
// Stands in the namespace of Colour, where argument-dependent lookup can find it. An empty answer
// means the value has no name, and the table then expects the number: static_cast<Colour>(9)
// prints as 9.
std::string_view EnumName(Colour c) {
    switch (c) {
        case Colour::Red: return "Red";
        case Colour::Green: return "Green";
    }
    return {};
}
// Has no EnumName, so it prints as its number. The one-byte underlying type sets the hexadecimal
// width: 3 becomes 03.
enum class Plain : std::uint8_t { A = 3 };

struct Named {
    std::string ToString() const { return "named"; }
};
// Only its type information is used; it prints with the namespace and a dot, as TextTest.Fsm.
struct Fsm {};

}  // namespace TextTest

using RovuzoVurozarur::FrameworkException;
using RovuzoVurozarur::Utility::Text::Format;
using RovuzoVurozarur::Utility::Text::SetTextHelper;

namespace {

struct Case {
    const char* name;
    std::string actual;
    const char* expected;
};

std::chrono::sys_time<std::chrono::milliseconds> SampleTime() {
    using namespace std::chrono;
    // The one-digit month, day, minute and second show whether a pattern pads with zeros, and hour
    // 14 tells the 24-hour form from 2 PM. A sys_time has no local zone, so the results do not
    // depend on the machine.
    return sys_days{year{2024} / 3 / 5} + hours{14} + minutes{7} + seconds{9} + milliseconds{123};
}

// Every case is built inside the test, so each runs through the helper under test.
std::vector<Case> Cases() {
    using TextTest::Colour;
    std::optional<int> none;
    const char* nullText = nullptr;
    // Some results need a second look. In {{{0}}} each doubled brace collapses to one, leaving
    // {5}. The double nearest to 1.005 lies slightly below it, so F2 gives 1.00. The alignment
    // text is one character in two bytes, so width 4 adds three spaces. A negative int in
    // hexadecimal shows its 32-bit two's complement, hence eight f digits. In the pattern with two
    // sections the second one replaces the minus sign with its parentheses. Exponents have at
    // least two digits by default but three under E2.
    return {
        {"one item", Format("{0}", 42), "42"},
        {"repeated and out of order", Format("{0}{2}{2}{1}", "a", "b", "c"), "accb"},
        {"doubled braces", Format("{{0}}", 5), "{0}"},
        {"braces around an item", Format("{{{0}}}", 5), "{5}"},
        {"right alignment", Format("[{0,5}]", 42), "[   42]"},
        {"left alignment", Format("[{0,-8}]", "ab"), "[ab      ]"},
        {"alignment counts characters", Format("[{0,4}]", "\xC3\xA9"), "[   \xC3\xA9]"},
        {"negative int", Format("{0}", -7), "-7"},
        {"int64 minimum", Format("{0}", INT64_MIN), "-9223372036854775808"},
        {"byte is a number", Format("{0}", std::uint8_t{200}), "200"},
        {"F2", Format("{0:F2}", 3.14159), "3.14"},
        {"F2 of a float", Format("{0:F2}", 2.5f), "2.50"},
        {"F2 of an int", Format("{0:F2}", 5), "5.00"},
        {"F2 rounds by the binary value", Format("{0:F2}", 1.005), "1.00"},
        {"N2", Format("{0:N2}", 1234567.891), "1,234,567.89"},
        {"N0 negative", Format("{0:N0}", -1234), "-1,234"},
        {"x2 of a byte", Format("{0:x2}", std::uint8_t{10}), "0a"},
        {"X2 of a byte", Format("{0:X2}", std::uint8_t{255}), "FF"},
        {"x of a negative int", Format("{0:x}", -1), "ffffffff"},
        {"D4", Format("{0:D4}", -42), "-0042"},
        {"P0", Format("{0:P0}", 0.5), "50%"},
        {"P1", Format("{0:P1}", 0.1234), "12.3%"},
        {"E2", Format("{0:E2}", 12345.678), "1.23E+004"},
        {"#0.00", Format("{0:#0.00}", 3.14159), "3.14"},
        {"#0.00 below one", Format("{0:#0.00}", 0.5), "0.50"},
        {"#,##0", Format("{0:#,##0}", 1234567), "1,234,567"},
        {"0.##", Format("{0:0.##}", 1.5), "1.5"},
        {"00", Format("{0:00}", 7), "07"},
        {"# of zero", Format("{0:#}", 0), ""},
        {"negative section", Format("{0:0.0;(0.0)}", -1.2), "(1.2)"},
        {"literal in pattern", Format("{0:0' pts'}", 12), "12 pts"},
        {"shortest float", Format("{0}", 0.1f), "0.1"},
        {"shortest double", Format("{0}", 1.0 / 3), "0.3333333333333333"},
        {"large double", Format("{0}", 1e20), "1E+20"},
        {"small double", Format("{0}", 1e-5), "1E-05"},
        {"ten thousandth", Format("{0}", 0.0001), "0.0001"},
        {"fifteen digits", Format("{0}", 123456789012345.0), "123456789012345"},
        {"float beyond seven digits", Format("{0}", 1e8f), "1E+08"},
        {"NaN", Format("{0}", std::nan("")), "NaN"},
        {"booleans", Format("{0} {1}", true, false), "True False"},
        {"enum by name", Format("{0}", Colour::Green), "Green"},
        {"enum as number", Format("{0:D}", Colour::Green), "1"},
        {"undefined enum value", Format("{0}", static_cast<Colour>(9)), "9"},
        {"enum without names", Format("{0}", TextTest::Plain::A), "3"},
        {"enum hexadecimal", Format("{0:X}", TextTest::Plain::A), "03"},
        {"no value", Format("[{0}]", none), "[]"},
        {"null text", Format("[{0}]", nullText), "[]"},
        {"object", Format("{0}", TextTest::Named{}), "named"},
        {"exception", Format("{0}", Engine::Exception("boom")), "Engine.Exception: boom"},
        {"type", Format("{0}", &Engine::TypeOf<TextTest::Fsm>()), "TextTest.Fsm"},
        {"date pattern", Format("{0:yyyy-MM-dd HH:mm:ss}", SampleTime()), "2024-03-05 14:07:09"},
        {"time with milliseconds", Format("{0:HH:mm:ss.fff}", SampleTime()), "14:07:09.123"},
        {"date default", Format("{0}", SampleTime()), "3/5/2024 2:07:09 PM"},
        {"sixteen arguments",
         Format("{0}{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{11}{12}{13}{14}{15}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 'a', 'b', "c",
                "d", 1.5, true),
         "0123456789abcd1.5True"},
    };
}

// The parameter says whether the default helper is installed, so each test of this suite runs once
// per path.
class TextFormat : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) SetTextHelper(std::make_shared<RovuzoVurozarur::DefaultTextHelper>());
    }
    // Removing the helper here also gives the runs without one a clean start, since SetUp does
    // nothing for them.
    void TearDown() override { SetTextHelper(nullptr); }
};

}  // namespace

TEST_P(TextFormat, RendersEveryCaseOfTheTable) {
    // The table is built inside the loop header, after SetUp has chosen the helper. A mismatch
    // does not end the loop, and the case name tells which row failed.
    for (const Case& c : Cases()) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_P(TextFormat, MalformedTextsAreFormatErrorsNotFrameworkErrors) {
    // In order: an index beyond the single argument, an item never closed, a lone closing brace,
    // an index that is no number, an alignment without a width, and an opening brace in plain
    // text.
    for (const char* format : {"{1}", "{0", "}", "{x}", "{0,}", "a { b"}) {
        EXPECT_THROW(Format(format, 1), Engine::FormatException) << format;
        try {
            // Runs the call again because EXPECT_THROW accepts derived types too.
            // FrameworkException is caught first, so an error belonging to both types would land
            // there and be reported.
            Format(format, 1);
        } catch (const FrameworkException&) {
            ADD_FAILURE() << format << " raised FrameworkException";
        } catch (const Engine::FormatException&) {
        }
    }
    // The item itself is well formed; it is the unknown specifier Q that has to be rejected.
    EXPECT_THROW(Format("{0:Q2}", 1), Engine::FormatException);
}

TEST_P(TextFormat, FormatOfNoneIsInvalid) {
    try {
        Format(static_cast<const char*>(nullptr), 1);
        FAIL();
    } catch (const FrameworkException& e) {
        EXPECT_STREQ(e.what(), "Format is invalid.");
    }
    // An empty format is valid, unlike a null one, and an argument that no item uses is no error.
    EXPECT_EQ(Format("", 1), "");
}

TEST_P(TextFormat, NestedFormattingKeepsTheOuterText) {
    RovuzoVurozarur::TypeNamePair pair(&Engine::TypeOf<TextTest::Fsm>(), "main");
    // The text on both sides of the item is compared, so a formatter that overwrote its outer text
    // while rendering the pair would be noticed.
    EXPECT_EQ(Format("Already exist FSM '{0}'.", pair), "Already exist FSM 'TextTest.Fsm.main'.");
}

TEST_P(TextFormat, LongResultsComeOutWholeAndLaterCallsAreShort) {
    std::string longText(3000, 'a');
    EXPECT_EQ(Format("<{0}>", longText), "<" + longText + ">");
    // The short call follows the long one so that leftovers of the 3000 characters would show.
    EXPECT_EQ(Format("{0}", 1), "1");
}

TEST_P(TextFormat, ThreadsFormatTheirOwnTexts) {
    // Each thread writes only to its own flag, and the flags are read after both joins, so no lock
    // is needed. The id stands at both ends of the text, as in 1:7:1, which exposes characters
    // coming from the other thread.
    auto work = [](int id, bool* ok) {
        for (int i = 0; i < 2000; ++i)
            if (Format("{0}:{1}:{0}", id, i) != std::to_string(id) + ":" + std::to_string(i) + ":" + std::to_string(id))
                *ok = false;
    };
    bool ok1 = true, ok2 = true;
    std::thread a(work, 1, &ok1), b(work, 2, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1 && ok2);
}

INSTANTIATE_TEST_SUITE_P(DirectAndDefaultHelper, TextFormat, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DefaultTextHelper" : "NoHelper"; });

namespace {
// Ignores its input and gives an answer that real formatting of "{0}" with 1 could not produce,
// which proves that the installed helper was asked.
struct FixedHelper : RovuzoVurozarur::Utility::Text::ITextHelper {
    int calls = 0;
    std::string Format(RovuzoVurozarur::Utility::Text::FormatText,
                       std::span<const RovuzoVurozarur::Utility::Text::FormatArg>) override {
        ++calls;
        return "custom";
    }
};
}  // namespace

TEST(TextHelper, AnInstalledHelperAnswersAsItLikesButNeverSeesAFormatOfNone) {
    auto helper = std::make_shared<FixedHelper>();
    SetTextHelper(helper);
    EXPECT_EQ(Format("{0}", 1), "custom");
    EXPECT_THROW(Format(static_cast<const char*>(nullptr), 1), FrameworkException);
    // The count is still 1 after the null format, so the check in Format comes before the helper
    // is called.
    EXPECT_EQ(helper->calls, 1);
    // This test does not use the fixture, so it has to remove its helper itself or later tests
    // would get "custom" too.
    SetTextHelper(nullptr);
}

TEST(TextHelper, DefaultHelperRejectsAFormatOfNoneWhenCalledDirectly) {
    RovuzoVurozarur::DefaultTextHelper helper;
    // A direct call bypasses the check in Format, so the default helper needs its own.
    EXPECT_THROW(helper.Format(static_cast<const char*>(nullptr), {}), FrameworkException);
}
