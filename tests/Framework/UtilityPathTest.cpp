/*
 * Checks the conversion of path texts with a table, and the removal of empty folders on real trees
 * in a scratch directory. The removal tests build a tree, call RemoveEmptyDirectory on its top and
 * compare both the answer and what is left on disk. The answer is true when the top folder itself
 * is gone; false does not mean that nothing was removed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Path.h"
#include "UtilityFileScratchDir.h"

namespace Path = RovuzoVurozarur::Utility::Path;
namespace fs = std::filesystem;

namespace {

TEST(UtilityPathText, RegularAndRemotePaths) {
    struct Case {
        const char* path;
        const char* regular;
        const char* remote;
    };
    const Case cases[] = {
        {"C:\\Games\\Tile\\a.bundle", "C:/Games/Tile/a.bundle", "file:///C:/Games/Tile/a.bundle"},
        {"/sdcard/Android/a.bundle", "/sdcard/Android/a.bundle", "file:///sdcard/Android/a.bundle"},
        {"relative\\a.txt", "relative/a.txt", "file:///relative/a.txt"},
        {"https://cdn.example\\v1\\a", "https://cdn.example/v1/a", "https://cdn.example/v1/a"},
        {"jar:file:///data/app/base.apk!/assets/a", "jar:file:///data/app/base.apk!/assets/a",
         "jar:file:///data/app/base.apk!/assets/a"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path::GetRegularPath(c.path), c.regular) << c.path;
        EXPECT_EQ(Path::GetRemotePath(c.path), c.remote) << c.path;
    }
}

using UtilityPathCleanUp = ScratchDir;

// A folder is empty only once its children are gone, so the removal has to work from the bottom
// up: c, b, a, then tree.
TEST_F(UtilityPathCleanUp, NestedEmptyFoldersGoEntirely) {
    fs::create_directories(root / "tree/a/b/c");
    fs::create_directories(root / "tree/d");
    EXPECT_TRUE(Path::RemoveEmptyDirectory(PathOf("tree")));
    EXPECT_FALSE(fs::exists(root / "tree"));
}

TEST_F(UtilityPathCleanUp, AFileDeepDownKeepsItsPathAndEmptyBranchesGo) {
    Write(root / "tree/a/b/c/keep.txt", "x");
    fs::create_directories(root / "tree/a/empty/deeper");
    fs::create_directories(root / "tree/other");
    // keep.txt holds every folder above it in place, while the empty branches beside that path
    // still go.
    EXPECT_FALSE(Path::RemoveEmptyDirectory(PathOf("tree")));
    EXPECT_TRUE(fs::exists(root / "tree/a/b/c/keep.txt"));
    EXPECT_FALSE(fs::exists(root / "tree/a/empty"));
    EXPECT_FALSE(fs::exists(root / "tree/other"));
}

TEST_F(UtilityPathCleanUp, LinksOutOfTheTreeAreNeverFollowed) {
    fs::create_directories(root / "outside/empty");
    Write(root / "outside/precious.txt", "x");
    fs::create_directories(root / "tree/a");
    // Following this link would delete outside/empty. The link counts as content instead, so
    // tree/a stays and the answer is false.
    fs::create_directory_symlink(root / "outside", root / "tree/a/link");
    fs::create_directories(root / "tree/b");

    EXPECT_FALSE(Path::RemoveEmptyDirectory(PathOf("tree")));
    EXPECT_TRUE(fs::exists(root / "outside/precious.txt"));
    EXPECT_TRUE(fs::exists(root / "outside/empty"));
    EXPECT_TRUE(fs::is_symlink(root / "tree/a/link"));
    EXPECT_FALSE(fs::exists(root / "tree/b"));

    // Here the link is the starting point itself and leads to an empty folder; neither the link
    // nor its target may go.
    fs::create_directory_symlink(root / "outside/empty", root / "rootlink");
    EXPECT_FALSE(Path::RemoveEmptyDirectory(PathOf("rootlink")));
    EXPECT_TRUE(fs::is_symlink(root / "rootlink"));
    EXPECT_TRUE(fs::exists(root / "outside/empty"));
}

TEST_F(UtilityPathCleanUp, MissingFolderIsFalseAndAnEmptyNameThrows) {
    EXPECT_FALSE(Path::RemoveEmptyDirectory(PathOf("missing")));
    // A plain file is no folder: the answer is false, as for a missing path, and nothing is
    // thrown.
    Write(root / "file.txt", "x");
    EXPECT_FALSE(Path::RemoveEmptyDirectory(PathOf("file.txt")));
    // Caught by hand because the message is checked as well as the type.
    try {
        Path::RemoveEmptyDirectory("");
        FAIL() << "nothing thrown";
    } catch (const RovuzoVurozarur::FrameworkException& e) {
        EXPECT_EQ(e.Message(), "Directory name is invalid.");
    }
}

}  // namespace
