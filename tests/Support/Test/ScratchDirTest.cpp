/*
 * Makes two scratch folders from one name with slashes and a dot in it, and checks that they
 * differ, sit directly in the temporary directory and vanish with their files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/Support/ScratchDir.h"

TEST(ScratchDir, EachIsItsOwnFolderAndGoesWithItsContent) {
    std::filesystem::path kept;
    {
        TestSupport::ScratchDir first("scratch/Param.Name/0"), second("scratch/Param.Name/0");
        EXPECT_NE(first.Path(), second.Path());
        EXPECT_EQ(first.Path().parent_path(), std::filesystem::temp_directory_path());
        first.Write("a/b/c.txt", "bytes");
        EXPECT_EQ(first.Read("a/b/c.txt"), "bytes");
        kept = first.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
