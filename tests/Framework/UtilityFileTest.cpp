/*
 * Checks the file helpers in two groups: functions that only turn values into text, and functions
 * that work on the disk. The text tests mostly loop over tables of input and expected result,
 * chosen around the points where the unit or the decoding changes. The disk tests run on the
 * scratch folder fixture and build their files under root first. Where a failure should be logged,
 * a console capture is opened before the calls and the messages are counted afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/Core/File/File.h"
#include "UtilityFileScratchDir.h"

namespace File = RovuzoVurozarur::Utility::File;
namespace fs = std::filesystem;
using Engine::LogType;

namespace {

// Built up in 64-bit arithmetic, one factor of 1024 at a time: EiB is 2^60, which still fits,
// while a further step would overflow.
constexpr std::int64_t KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB, TiB = GiB * KiB, PiB = TiB * KiB, EiB = PiB * KiB;

struct SizeCase {
    std::int64_t bytes;
    const char* expected;
};

TEST(UtilityFileSizeText, LengthStringHasFourUnits) {
    // The unit is picked before rounding, so MiB - 1 stays in KB: 1048575 / 1024 = 1023.999,
    // printed as 1024.00. GB is the last unit, hence 5120.00 GB for 5 TiB. Negative values stay in
    // bytes.
    const SizeCase cases[] = {
        {-5, "-5 Bytes"},        {0, "0 Bytes"},   {1023, "1023 Bytes"},    {1024, "1.00 KB"}, {1536, "1.50 KB"},
        {MiB - 1, "1024.00 KB"}, {MiB, "1.00 MB"}, {GiB - 1, "1024.00 MB"}, {GiB, "1.00 GB"},  {5 * TiB, "5120.00 GB"},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(File::GetLengthString(c.bytes), c.expected) << c.bytes;
}

TEST(UtilityFileSizeText, ByteLengthStringGoesUpToExabytes) {
    // Same rules as above with three more units. The largest 64-bit value is one byte short of 8
    // EiB, so two decimals round it to 8.00 EB.
    const SizeCase cases[] = {
        {-7, "-7 Bytes"},        {1023, "1023 Bytes"},
        {1536, "1.50 KB"},       {MiB, "1.00 MB"},
        {GiB, "1.00 GB"},        {TiB, "1.00 TB"},
        {TiB - 1, "1024.00 GB"}, {PiB, "1.00 PB"},
        {EiB, "1.00 EB"},        {std::numeric_limits<std::int64_t>::max(), "8.00 EB"},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(File::GetByteLengthString(c.bytes), c.expected) << c.bytes;
}

TEST(UtilityFileSizeText, FormatDataUsesWholeUnits) {
    // A unit is left only when the value exceeds 1024 of it: 1024 stays in bytes and 1025 becomes
    // 1KB. The fraction is cut, not rounded: 5000000 / 1048576 = 4.77 gives 4MB. MB is the last
    // unit, and zero or less gives 0B.
    const SizeCase cases[] = {
        {-5, "0B"},       {0, "0B"},        {1024, "1024B"},           {1025, "1KB"}, {MiB, "1024KB"},
        {MiB + 1, "1MB"}, {5000000, "4MB"}, {2 * PiB, "2147483648MB"},  // past what a 32-bit count holds
    };
    for (const SizeCase& c : cases) EXPECT_EQ(File::FormatData(c.bytes), c.expected) << c.bytes;
}

TEST(UtilityFileText, BinToUtf8DropsOnlyALeadingByteOrderMark) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string expected;
    };
    // A mark at the front is removed, while the same three bytes after other text are decoded to
    // U+FEFF and kept.
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, "A"},       {{0xEF, 0xBB, 0xBF}, ""},
        {{0xEF, 0xBB}, "\uFFFD\uFFFD"},  // too short to be a mark: decoded as it is
        {{0x41, 0xEF, 0xBB, 0xBF}, "A\uFEFF"}, {{}, ""},
        {{0xE6, 0x96, 0x87}, "\u6587"},
    };
    for (const Case& c : cases) EXPECT_EQ(File::BinToUtf8(c.bytes), c.expected);
}

TEST(UtilityFileText, GetPathTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(File::GetPath("a\\b\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(File::GetPath(""), "");
}

TEST(UtilityFileText, PersistentDataPlatformPathJoinsWithoutSeparators) {
    Engine::ApplicationInfo info;
    info.DataPath = "/data/app/game/base.apk";
    // The application info is shared by the whole process, so it is reset again at the end. The
    // check between is an EXPECT, which lets that reset run even on a mismatch.
    Engine::Application::ResetForTests(info);
    EXPECT_EQ(File::GetPersistentDataPlatformPath("bundles/a.bundle"),
              "/data/app/game/base.apk!assets/bundles/a.bundle");
    Engine::Application::ResetForTests();
}

using UtilityFileOnDisk = ScratchDir;

TEST_F(UtilityFileOnDisk, Md5OfTheWholeContentInLowerCaseHex) {
    struct Case {
        std::string content;
        const char* md5;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},  // many read chunks
    };
    // The cases reuse one file name; opening the stream for writing truncates the file, so no
    // bytes of the previous case are hashed.
    for (const Case& c : cases) {
        Write(root / "f.bin", c.content);
        EXPECT_EQ(File::Md5ByPathName(PathOf("f.bin")), c.md5) << c.content.size();
    }
}

TEST_F(UtilityFileOnDisk, Md5OfAMissingFileIsErrorWithOneErrorLine) {
    Engine::Console::Capture capture;
    EXPECT_EQ(File::Md5ByPathName(PathOf("missing.bin")), "Error");
    // Joining an empty name to root gives root itself, so this asks for the digest of a directory.
    EXPECT_EQ(File::Md5ByPathName(PathOf("")), "Error");  // a folder
    auto errors = capture.Messages(LogType::Error);
    // One line per failed call. This is an ASSERT because the lines below index into the list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("to md5 fail,error:"), std::string::npos);
    EXPECT_NE(errors[0].find("No such file or directory"), std::string::npos);
}

TEST_F(UtilityFileOnDisk, CreateFileUnderAMissingFolderThatMayNotBeMade) {
    Engine::Console::Capture capture;
    EXPECT_FALSE(File::CreateFile(PathOf("no/such/f.txt"), false));
    EXPECT_FALSE(File::CreateFile(PathOf("no/such/g.txt"), "line", false));
    // Looks at the topmost missing folder, so a partly created path would be noticed too.
    EXPECT_FALSE(fs::exists(root / "no"));
    auto errors = capture.Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("文件夹不存在 Path=" + PathOf("no/such")), std::string::npos);
}

TEST_F(UtilityFileOnDisk, CreateFileMakesTheFolderAndLeavesAnExistingFileAlone) {
    EXPECT_TRUE(File::CreateFile(PathOf("a/b/f.txt")));
    EXPECT_EQ(fs::file_size(root / "a/b/f.txt"), 0u);

    Write(root / "kept.txt", "content");
    // The flag matters only when the parent folder is missing. Here root exists, so false does not
    // stop the call, and an existing file counts as success.
    EXPECT_TRUE(File::CreateFile(PathOf("kept.txt"), false));
    EXPECT_EQ(Read(root / "kept.txt"), "content");
}

TEST_F(UtilityFileOnDisk, CreateFileWithTextAppendsOneLineEachTime) {
    EXPECT_TRUE(File::CreateFile(PathOf("logs/l.txt"), "first"));
    // The first call has already made the logs folder, so this one succeeds without leave to
    // create it. The line break is added after the text, which leaves the file ready for the next
    // append.
    EXPECT_TRUE(File::CreateFile(PathOf("logs/l.txt"), std::string("zweite \u00e4"), false));
    EXPECT_EQ(Read(root / "logs/l.txt"), "first\nzweite \u00e4\n");
}

TEST_F(UtilityFileOnDisk, CreateFileOverAFolderReachesTheCaller) {
    fs::create_directories(root / "dir");
    // Unlike a missing parent folder, which gives false and an error line, this failure arrives as
    // an exception.
    EXPECT_THROW(File::CreateFile(PathOf("dir")), fs::filesystem_error);
}

TEST_F(UtilityFileOnDisk, GetFileSizeReadsTheLengthAndThrowsForAMissingFile) {
    Write(root / "s.bin", std::string(1234, 'x'));
    EXPECT_EQ(File::GetFileSize(PathOf("s.bin")), 1234);
    EXPECT_THROW(File::GetFileSize(PathOf("missing.bin")), fs::filesystem_error);
}

}  // namespace
