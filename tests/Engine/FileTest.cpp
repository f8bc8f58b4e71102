// Whole-file reads and the atomic replace: the content is all old or all
// new, nothing is left beside the file, and a failed write keeps the old.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Engine/Core/File.h"
#include "tests/Support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::File::Durability;

TEST(File, ReadsEveryByteOrAnswersNothing) {
    TestSupport::ScratchDir scratch{"file"};
    const std::string bytes("a\0b\r\n\xFF", 6);
    scratch.Write("data", bytes);
    scratch.Write("empty", "");
    EXPECT_EQ(Engine::File::ReadFile(scratch / "data"), bytes);
    EXPECT_EQ(Engine::File::ReadFile(scratch / "empty"), "");
    EXPECT_EQ(Engine::File::ReadFile(scratch / "missing"), std::nullopt);
}

TEST(File, WritesAtomicallyWithEitherDurability) {
    for (const Durability durability : {Durability::ProcessKill, Durability::PowerLoss}) {
        TestSupport::ScratchDir scratch{"file"};
        const fs::path file = scratch / "state";
        ASSERT_FALSE(Engine::File::WriteFileAtomically(file, "first", durability));
        ASSERT_FALSE(Engine::File::WriteFileAtomically(file, std::string("second\0", 7), durability));
        EXPECT_EQ(Engine::File::ReadFile(file), std::string("second\0", 7));
        EXPECT_FALSE(fs::exists(Engine::File::PartialFile(file)));
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

TEST(File, AFailedWriteKeepsWhatWasThere) {
    TestSupport::ScratchDir scratch{"file"};
    // No folder to write into.
    EXPECT_TRUE(Engine::File::WriteFileAtomically(scratch / "none" / "state", "new", Durability::PowerLoss));
    EXPECT_FALSE(fs::exists(scratch / "none"));
    // A folder in the file's place cannot be renamed over: it stays, and the partial file goes.
    fs::create_directories(scratch / "taken" / "inside");
    EXPECT_TRUE(Engine::File::WriteFileAtomically(scratch / "taken", "new", Durability::PowerLoss));
    EXPECT_TRUE(fs::is_directory(scratch / "taken" / "inside"));
    EXPECT_FALSE(fs::exists(Engine::File::PartialFile(scratch / "taken")));
}

}  // namespace
