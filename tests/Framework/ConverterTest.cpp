/*
 * Checks two byte-level helpers: Converter, which turns numbers, text and screen lengths into
 * other forms, and Marshal, which moves structures to and from bytes through a block of memory
 * kept between calls. Failures are compared by message or exception type, and calls with several
 * bad arguments pin down which check comes first. Both helpers hold state that outlives a call,
 * the screen density and the cached block, so the tests put it back to its empty state and do not
 * depend on their order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Marshal.h"

using namespace RovuzoVurozarur;
using namespace RovuzoVurozarur::Utility;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Runs the action and answers the message of the FrameworkException it throws. An exception of
// another type passes through and fails the test.
template <class Act>
std::string FrameworkMessageOf(Act act) {
    try {
        act();
    } catch (const FrameworkException& e) {
        return e.Message();
    }
    // This text matches none of the expected messages, so a missing exception shows up as a plain
    // mismatch.
    return "nothing thrown";
}

// Three four-byte fields without padding: a at offset 0, b at 4 and c at 8. With no padding bytes
// of undefined content, two values can be compared with memcmp.
struct Twelve {
    std::int32_t a;
    float b;
    std::uint32_t c;
};
static_assert(sizeof(Twelve) == 12);

}  // namespace

TEST(Converter, PrimitivesAreLittleEndian) {
    EXPECT_EQ(Converter::GetBytes(std::int32_t{0x01020304}), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(Converter::GetInt32(Bytes{4, 3, 2, 1}), 0x01020304);
    // 1.0f has the bit pattern 0x3F800000, so its lowest byte comes first and 0x3F last.
    EXPECT_EQ(Converter::GetBytes(1.0f), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(Converter::GetDouble(Converter::GetBytes(-2.5)), -2.5);
    EXPECT_EQ(Converter::GetInt16(Converter::GetBytes(std::int16_t{-2})), -2);
    EXPECT_EQ(Converter::GetUInt64(Converter::GetBytes(~std::uint64_t{0})), ~std::uint64_t{0});
    EXPECT_EQ(Converter::GetChar(Converter::GetBytes(u'\u00E9')), u'\u00E9');
    // Reads the 2 at index 1: a byte other than zero counts as true, not just 1.
    EXPECT_TRUE(Converter::GetBoolean(Bytes{0, 2}, 1));
}

TEST(Converter, WritersCheckTheBufferThenTheIndex) {
    Bytes buffer(4, 9);
    Converter::GetBytes(true, buffer, 3);
    EXPECT_EQ(buffer, (Bytes{9, 9, 9, 1}));
    // Index 4 is one past the end. INT_MAX catches a check that adds the size to the index, where
    // the sum would overflow.
    for (int index : {4, -1, INT_MAX})
        EXPECT_EQ(FrameworkMessageOf([&] { Converter::GetBytes(true, buffer, index); }), "Start index is invalid.");
    // Index 1 lies inside the buffer, but four bytes from there would end at 5 in a buffer of 4.
    EXPECT_EQ(FrameworkMessageOf([&] { Converter::GetBytes(std::int32_t{1}, buffer, 1); }), "Start index is invalid.");
    // Buffer and index are both bad here, so the message shows that the buffer is checked first.
    EXPECT_EQ(FrameworkMessageOf([] { Converter::GetBytes(std::int64_t{1}, std::span<std::uint8_t>(), -5); }),
              "Buffer is invalid.");
    EXPECT_EQ(buffer, (Bytes{9, 9, 9, 1}));
}

TEST(Converter, ReadersRaiseArgumentErrors) {
    // Readers raise the engine's argument exceptions and not FrameworkException: too few bytes
    // from a valid index, an index past the end and a null buffer have a type each.
    EXPECT_THROW(Converter::GetInt32(Bytes{1, 2, 3}), Engine::ArgumentException);
    EXPECT_THROW(Converter::GetInt32(Bytes{1, 2, 3, 4}, INT_MAX), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Converter::GetInt16(std::span<const std::uint8_t>()), Engine::ArgumentNullException);
}

TEST(Converter, Texts) {
    EXPECT_EQ(Converter::GetBytes("h\xC3\xA9"), (Bytes{'h', 0xC3, 0xA9}));
    // The emoji is U+1F600, outside the range of one UTF-16 unit. It becomes the pair D83D DE00,
    // and each unit is written low byte first: 3D D8 00 DE.
    Bytes utf16 = Converter::GetBytes("h\xC3\xA9\xF0\x9F\x98\x80", &TextEncoding::Unicode());
    EXPECT_EQ(utf16, (Bytes{'h', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(Converter::GetString(utf16, &TextEncoding::Unicode()), "h\xC3\xA9\xF0\x9F\x98\x80");
    // Two bytes from index 1 are 0xFF and 'b'. The invalid 0xFF becomes the replacement character
    // U+FFFD, which is EF BF BD in UTF-8. The expected literal is split because a 'b' right after
    // \xBD would be read as another hex digit.
    EXPECT_EQ(Converter::GetString(Bytes{'a', 0xFF, 'b', 'c'}, 1, 2),
              "\xEF\xBF\xBD"
              "b");
    EXPECT_THROW(Converter::GetString(Bytes{'a'}, 1, INT_MAX), Engine::ArgumentOutOfRangeException);

    // A default string_view has a null pointer, which counts as a missing value. The encoding is
    // null too, so the value must be checked first.
    EXPECT_EQ(FrameworkMessageOf([] { Converter::GetBytes(std::string_view(), nullptr); }), "Value is invalid.");
    EXPECT_EQ(FrameworkMessageOf([] { Converter::GetBytes("x", nullptr); }), "Encoding is invalid.");
    EXPECT_EQ(FrameworkMessageOf([] { Converter::GetString(std::span<const std::uint8_t>()); }), "Value is invalid.");

    Bytes buffer(4, 0);
    EXPECT_EQ(Converter::GetBytes("ab", buffer, 2), 2);
    EXPECT_EQ(buffer, (Bytes{0, 0, 'a', 'b'}));
    // Three bytes from index 2 would need a buffer of 5.
    EXPECT_THROW(Converter::GetBytes("abc", buffer, 2), Engine::ArgumentException);
    EXPECT_EQ(buffer, (Bytes{0, 0, 'a', 'b'})) << "nothing written when the text does not fit";
}

TEST(Converter, ScreenLengthsNeedTheDensity) {
    // A density of 0 means not set, so a conversion has to refuse and not divide by it.
    Converter::SetScreenDpi(0);
    EXPECT_EQ(FrameworkMessageOf([] { Converter::GetCentimetersFromPixels(96); }), "You must set screen DPI first.");
    Converter::SetScreenDpi(96);
    // 96 pixels at 96 per inch are one inch, or 2.54 cm.
    EXPECT_FLOAT_EQ(Converter::GetCentimetersFromPixels(96), 2.54f);
    EXPECT_FLOAT_EQ(Converter::GetPixelsFromInches(2), 192);
    EXPECT_FLOAT_EQ(Converter::GetInchesFromPixels(48), 0.5f);
    EXPECT_NEAR(Converter::GetPixelsFromCentimeters(2.54f), 96, 1e-4);
    Converter::SetScreenDpi(0);
}

class MarshalBlock : public ::testing::Test {
protected:
    void SetUp() override { Marshal::FreeCachedHGlobal(); }
    void TearDown() override { Marshal::FreeCachedHGlobal(); }
};

TEST_F(MarshalBlock, GrowsInWholeBlocks) {
    // The size is rounded up to a multiple of 4096: 1 gives 4096, 4096 stays as it is and 4097
    // gives 8192.
    Marshal::EnsureCachedHGlobalSize(1);
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 4096);
    Marshal::EnsureCachedHGlobalSize(4096);
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 4096);
    Marshal::EnsureCachedHGlobalSize(4097);
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 8192);
    // Rounding INT_MAX up to a whole block would overflow an int, so it is refused like a negative
    // size, and the block keeps the size it had.
    for (int size : {-1, INT_MAX})
        EXPECT_EQ(FrameworkMessageOf([&] { Marshal::EnsureCachedHGlobalSize(size); }), "Ensure size is invalid.");
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 8192);
    Marshal::FreeCachedHGlobal();
    EXPECT_EQ(Marshal::CachedHGlobalSize(), 0);
}

TEST_F(MarshalBlock, StructuresRoundTripAndChecksComeInOrder) {
    Twelve value{-5, 1.5f, 7};
    Bytes result(16, 0xAA);
    // Twelve bytes from index 5 would end at 17 in a buffer of 16; index 4, used below, fits
    // exactly.
    EXPECT_EQ(FrameworkMessageOf([&] { Marshal::StructureToBytes(value, result, 5); }), "Result length is not enough.");
    EXPECT_EQ(FrameworkMessageOf([&] { Marshal::StructureToBytes(value, result, INT_MAX); }),
              "Result length is not enough.");
    EXPECT_EQ(result, Bytes(16, 0xAA));
    Marshal::StructureToBytes(value, result, 4);
    EXPECT_EQ(Bytes(result.begin(), result.begin() + 4), Bytes(4, 0xAA));
    Twelve back = Marshal::BytesToStructure<Twelve>(result, 4);
    EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0);

    // From here on, one more argument is put right with each call, which brings out the next
    // check: size, then buffer, then start index, then remaining length.
    EXPECT_EQ(FrameworkMessageOf([] { Marshal::BytesToStructure<Twelve>(-1, std::span<const std::uint8_t>(), -1); }),
              "Structure size is invalid.");
    EXPECT_EQ(FrameworkMessageOf([] { Marshal::BytesToStructure<Twelve>(12, std::span<const std::uint8_t>(), -1); }),
              "Buffer is invalid.");
    EXPECT_EQ(FrameworkMessageOf([&] { Marshal::BytesToStructure<Twelve>(12, result, -1); }),
              "Start index is invalid.");
    EXPECT_EQ(FrameworkMessageOf([&] { Marshal::BytesToStructure<Twelve>(12, result, 5); }),
              "Buffer length is not enough.");
    EXPECT_EQ(FrameworkMessageOf([&] { Marshal::StructureToBytes(value, -1, std::span<std::uint8_t>(), -1); }),
              "Structure size is invalid.");
    EXPECT_EQ(FrameworkMessageOf([&] { Marshal::StructureToBytes(value, 12, std::span<std::uint8_t>(), -1); }),
              "Result is invalid.");
    EXPECT_EQ(FrameworkMessageOf([&] { Marshal::StructureToBytes(value, 12, result, -1); }), "Start index is invalid.");
}

TEST_F(MarshalBlock, SizesOtherThanTheNativeOneAreZeroFilled) {
    const Bytes stale(64, 0xFF);
    // The block is reused between calls, so old bytes could leak into a result unless they are
    // cleared.
    Marshal::BytesToStructure<Twelve>(64, stale);  // leaves 0xFF in the block

    Twelve value{1, 2.0f, 3};
    Bytes longer = Marshal::StructureToBytes(value, 20);
    ASSERT_EQ(longer.size(), 20u);
    // The structure fills 12 of the 20 bytes; the other 8 must be zero and not the 0xFF left in
    // the block.
    EXPECT_EQ(Bytes(longer.begin() + 12, longer.end()), Bytes(8, 0));
    EXPECT_EQ(Marshal::StructureToBytes(value, 4), (Bytes{1, 0, 0, 0}));

    Marshal::BytesToStructure<Twelve>(64, stale);
    // Four bytes cover only the field a. The block was filled with 0xFF again just before, so b
    // and c read as zero only if the rest is cleared.
    Twelve partial = Marshal::BytesToStructure<Twelve>(4, Bytes{9, 0, 0, 0});
    EXPECT_EQ(partial.a, 9);
    EXPECT_EQ(partial.b, 0.0f);
    EXPECT_EQ(partial.c, 0u);
}
