/*
 * Checks the readers that turn config-like text into booleans, integers, floating-point numbers
 * and colours. The tests are tables of input and expected value run through one loop, and they pin
 * two failure styles: the number readers answer 0 for text they cannot take, while the colour
 * reader throws. They also hold the readers to one fixed number format. The locale test alone
 * changes state outside itself, the process-wide locale, and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/HexColor.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TextValues.h"

namespace SDKUtil = DadodeZOZ::Core::SDKUtil;

namespace {

TEST(SDKUtilTextValues, EmptyTextsAndBooleans) {
    // The match is exact: nothing is trimmed and case counts, so " none" and "NONE" are ordinary
    // texts.
    for (const char* empty : {"", "none"}) EXPECT_TRUE(SDKUtil::IsEmptyString(empty)) << empty;
    for (const char* notEmpty : {"None", " none", "NONE", "x", " "})
        EXPECT_FALSE(SDKUtil::IsEmptyString(notEmpty)) << notEmpty;

    struct Case {
        const char* text;
        bool value;
    };
    // Surrounding white space and case are ignored, but the rest must be the whole word: "true!"
    // and "1" give false, with no error to tell them from a real "false".
    const Case cases[] = {{"true", true}, {" TRUE\t", true}, {"tRuE", true}, {"false", false},
                          {"yes", false}, {"1", false},      {"", false},    {"true!", false}};
    for (const Case& c : cases) EXPECT_EQ(SDKUtil::ToBool(c.text), c.value) << c.text;
}

TEST(SDKUtilTextValues, IntegersReadTheNumberFormAndGiveZeroOtherwise) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // A fraction is accepted only when it is zero: "12.00" gives 12, "12.5" gives 0 and is not
    // rounded. Commas may stand anywhere after the first digit, so "1,,2" gives 12, but not before
    // it or after the point. A sign may lead or trail; a space is allowed before a trailing sign,
    // not after a leading one.
    const Case cases[] = {
        {" 1,234 ", 1234},
        {"12.5", 0},
        {"12.00", 12},
        {"12.", 12},
        {"-5", -5},
        {"5-", -5},
        {"+7", 7},
        {" \t42\n", 42},
        {"1,,2", 12},
        {",1", 0},
        {"1.000,0", 0},
        {"(5)", 0},
        {"- 5", 0},
        {"5 -", -5},
        {"1e3", 0},
        {"0x10", 0},
        {"", 0},
        {"abc", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-2147483649", 0},
        {"--1", 0},
        {"+-1", 0},
        {".", 0},
        {"1 2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SDKUtil::ToInt(c.text), c.value) << '"' << c.text << '"';
}

// The wider types share the form of ToInt, while ToByte takes only a leading sign and digits. Both
// ends of a range are tried with the value just past them, because overflow must give 0 and not
// wrap: a wrapped "-1" would read as 65535 in ToUShort.
TEST(SDKUtilTextValues, EachIntegerTypeKeepsItsRangeAndForm) {
    EXPECT_EQ(SDKUtil::ToByte(" +255 "), 255);
    EXPECT_EQ(SDKUtil::ToByte("256"), 0);
    EXPECT_EQ(SDKUtil::ToByte("-0"), 0);
    EXPECT_EQ(SDKUtil::ToByte("1,0"), 0);   // no thousands separators
    EXPECT_EQ(SDKUtil::ToByte("12.0"), 0);  // no decimal point
    EXPECT_EQ(SDKUtil::ToByte("3-"), 0);    // no trailing sign
    EXPECT_EQ(SDKUtil::ToSbyte("-128"), -128);
    EXPECT_EQ(SDKUtil::ToSbyte("128"), 0);
    EXPECT_EQ(SDKUtil::ToShort("-32,768"), -32768);
    EXPECT_EQ(SDKUtil::ToShort("32768"), 0);
    EXPECT_EQ(SDKUtil::ToUShort("65,535.0"), 65535);
    EXPECT_EQ(SDKUtil::ToUShort("-1"), 0);
    EXPECT_EQ(SDKUtil::ToUInt("4294967295"), 4294967295u);
    EXPECT_EQ(SDKUtil::ToUInt("4294967296"), 0u);
    EXPECT_EQ(SDKUtil::ToLong("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(SDKUtil::ToLong("9223372036854775808"), 0);
    EXPECT_EQ(SDKUtil::ToULong("18,446,744,073,709,551,615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(SDKUtil::ToULong("18446744073709551616"), 0u);
    EXPECT_EQ(SDKUtil::ToULong("99999999999999999999999"), 0u);
}

TEST(SDKUtilTextValues, FloatsTakeNoThousandsSeparatorsAndDoublesTakeEveryForm) {
    struct Case {
        const char* text;
        double asFloat, asDouble;
    };
    const Case cases[] = {
        {"1.5", 1.5, 1.5},
        {" -2.5e2 ", -250, -250},
        {"+1.25E-1", 0.125, 0.125},
        {".5", 0.5, 0.5},
        {"5.", 5, 5},
        {"1,5", 0, 15},             // a thousands separator for doubles only
        {"(1,234.5)", 0, -1234.5},  // parentheses: negative
        {"\xC2\xA4"
         "12.5",
         0, 12.5},                   // the invariant currency symbol, before
        {"12.5 \xC2\xA4", 0, 12.5},  // or after
        {"5-", 0, -5},
        {"1e", 0, 0},       // an "e" without digits is left over
        {"1e39", 0, 1e39},  // beyond the float range
        {"1e309", 0, 0},    // beyond the double range
        {"3.4e38", 3.4e38, 3.4e38},
        {"1.5.2", 0, 0},
        {"", 0, 0},
        {"- 1", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SDKUtil::ToFloat(c.text), static_cast<float>(c.asFloat)) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(SDKUtil::ToDouble(c.text), c.asDouble) << '"' << c.text << '"';
    }
    // The names of the special values are case-sensitive, unlike "true": "infinity" gives 0. NaN
    // needs isnan because it compares unequal even to itself.
    EXPECT_EQ(SDKUtil::ToDouble(" Infinity "), std::numeric_limits<double>::infinity());
    EXPECT_EQ(SDKUtil::ToFloat("-Infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(SDKUtil::ToDouble("NaN")));
    EXPECT_EQ(SDKUtil::ToDouble("infinity"), 0);
}

// A locale with "," as decimal point and "." between thousands, as many
// players' devices have.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit: groups of three, repeated to the left.
    std::string do_grouping() const override { return "\3"; }
};

TEST(SDKUtilTextValues, NumbersIgnoreTheProcessLocale) {
    // The locale object owns the new facet and deletes it with its last reference.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_DOUBLE_EQ(SDKUtil::ToDouble("1,234.5"), 1234.5);
    EXPECT_FLOAT_EQ(SDKUtil::ToFloat("2.25"), 2.25f);
    // Read through the global locale, this would be 2.25, and "1.234" below would be 1234. Both
    // must give 0.
    EXPECT_EQ(SDKUtil::ToFloat("2,25"), 0);
    EXPECT_EQ(SDKUtil::ToInt("1,234"), 1234);
    EXPECT_EQ(SDKUtil::ToInt("1.234"), 0);
    // The global locale outlives the test, so leaving it changed would affect later tests in the
    // process.
    std::locale::global(previous);
}

TEST(SDKUtilTextValues, HexColoursReadThreeOrFourPairs) {
    struct Case {
        const char* hex;
        Engine::Color color;
    };
    // Pairs are read in the order red, green, blue, alpha, and divided by 255: "80" is 128, so
    // alpha is 128 / 255. Alpha is 1 without a full fourth pair, and characters after the eighth
    // are ignored.
    const Case cases[] = {
        {"FF000080", {1, 0, 0, 128 / 255.0f}},
        {"00ff00", {0, 1, 0, 1}},
        {"0000FF7", {0, 0, 1, 1}},  // seven characters: no alpha pair
        {"336699CCtrailing", {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0xCC / 255.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(SDKUtil::HexToColor(c.hex), c.color) << c.hex;
    // A leading "#" is not skipped, the short three-digit form is too short, and a space inside a
    // pair is no hex digit.
    for (const char* bad : {"#FF0000", "FFF", "", "GG0000", "FF00 0"})
        EXPECT_THROW(SDKUtil::HexToColor(bad), Engine::FormatException) << bad;
}

}  // namespace
