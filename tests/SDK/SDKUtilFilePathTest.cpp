/*
 * Checks the path helpers in two groups. The first works on text alone: splitting names,
 * normalising separators, trimming and filtering lists of entries. The second uses the scratch
 * folder of the fixture, where Write, Read and PathOf prepare and inspect real files around calls
 * that list, copy, create, write and delete. The helpers differ in how they fail, by an empty
 * list, by false or by an exception, and the tests fix which one applies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/FilePath.h"
#include "tests/Framework/UtilityFileScratchDir.h"

namespace FilePath = DadodeZOZ::Core::SDKUtil::FilePath;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Takes a copy and sorts it, for listings whose order across folders the tests leave open.
Strings Sorted(Strings list) {
    std::sort(list.begin(), list.end());
    return list;
}

TEST(SDKUtilPathText, NamesExtensionsAndFolders) {
    struct Case {
        const char* path;
        const char* extension;
        const char* trimmed;
        const char* directoryName;
        const char* directoryPath;
        const char* fileName;
    };
    // The extension starts at the last dot of the whole path, even when that dot is in a folder
    // name: "dir.v2/file" splits into "dir" and ".v2/file". In each row the trimmed text plus the
    // extension gives the path back.
    const Case cases[] = {
        {"a/b/archive.tar.gz", ".gz", "a/b/archive.tar", "a/b", "a/b/", "archive.tar.gz"},
        {"README", "", "README", "", "", "README"},
        {".gitignore", ".gitignore", "", "", "", ".gitignore"},
        {"dir.v2/file", ".v2/file", "dir", "dir.v2", "dir.v2/", "file"},
        {"a/b/", "", "a/b/", "a/b", "a/b/", ""},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilePath::GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(FilePath::GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(FilePath::TrimExtension(c.path), c.trimmed) << c.path;
        EXPECT_EQ(FilePath::GetDirectoryName(c.path), c.directoryName) << c.path;
        // The directory path keeps its closing slash and the directory name does not; without a
        // slash in the input both are empty.
        EXPECT_EQ(FilePath::GetDirectoryPath(c.path), c.directoryPath) << c.path;
        EXPECT_EQ(FilePath::GetFileName(c.path), c.fileName) << c.path;
    }
}

TEST(SDKUtilPathText, NormalisingTrimmingAndReplacing) {
    EXPECT_EQ(FilePath::NormalizePath("C:\\Game\\ui/a.png"), "C:/Game/ui/a.png");
    EXPECT_EQ(FilePath::NormalizeDirectory("a\\b"), "a/b/");
    // A closing slash is not doubled, and the empty text below stays empty instead of turning into
    // "/".
    EXPECT_EQ(FilePath::NormalizeDirectory("a/b/"), "a/b/");
    EXPECT_EQ(FilePath::NormalizeDirectory(""), "");

    EXPECT_EQ(FilePath::ReplaceFirst("a/b/a", "a", "x"), "x/b/a");
    EXPECT_EQ(FilePath::ReplaceFirst("a/b/a", "c", "x"), "a/b/a");
    // An empty search text matches nothing here, so no "x" is put in front.
    EXPECT_EQ(FilePath::ReplaceFirst("a/b/a", "", "x"), "a/b/a");
    EXPECT_EQ(FilePath::ReplaceFirst("A/a", "a", "x"), "A/x");  // exact case

    EXPECT_EQ(FilePath::TrimStart("Assets/ui", "Assets/"), "ui");
    EXPECT_EQ(FilePath::TrimStart("ui", "Assets/"), "ui");
    EXPECT_EQ(FilePath::TrimEnd("icon.png", ".png"), "icon");
    EXPECT_EQ(FilePath::TrimEnd("icon.png", ""), "icon.png");
    // A suffix longer than the text leaves it unchanged.
    EXPECT_EQ(FilePath::TrimEnd("png", "icon.png"), "png");

    // Compares characters and not path parts, so the result "assets/ui" ends in the middle of the
    // name "uix".
    EXPECT_EQ(FilePath::SameStart("assets/ui/a", "assets/uix"), "assets/ui");
    EXPECT_EQ(FilePath::SameStart("abc", "abc"), "abc");
    EXPECT_EQ(FilePath::SameStart("abc", "xyz"), "");
    // The two letters are C3 A9 and C3 A8 in UTF-8. They share the byte C3, which has to be
    // dropped so that the result stays valid text.
    EXPECT_EQ(FilePath::SameStart("caf\xC3\xA9", "caf\xC3\xA8"), "caf");  // never half of "é"
}

TEST(SDKUtilPathText, RelativePathsStartAtAssets) {
    Engine::ApplicationInfo info;
    // GetRelativePath reads the data path from the application, so it has to be set before the
    // calls.
    info.DataPath = "/data/app/base";
    Engine::Application::ResetForTests(info);
    // The data path prefix is replaced by "Assets" and the backslashes are turned around. A path
    // outside it, as below, only gets its slashes normalised.
    EXPECT_EQ(FilePath::GetRelativePath("/data/app/base\\ui\\a.png"), "Assets/ui/a.png");
    EXPECT_EQ(FilePath::GetRelativePath("/other\\a.png"), "/other/a.png");
    // Puts the default application info back, since it is global and later tests would see this
    // one.
    Engine::Application::ResetForTests();
}

TEST(SDKUtilPathText, SelectEntriesOnTheLastPartOrTheWholePath) {
    const Strings entries{"a\\b\\Bundle.AB", "a/dir/", "x/other.txt", "a/dir2"};
    // The closing slash of "a/dir/" is ignored when taking the last part, so "dir" matches. The
    // anchor keeps "dir2" out.
    EXPECT_EQ(FilePath::SelectEntries(entries, "^dir$"), (Strings{"a/dir/"}));
    // Matching ignores case, and the entry comes back with forward slashes.
    EXPECT_EQ(FilePath::SelectEntries(entries, "\\.ab$"), (Strings{"a/b/Bundle.AB"}));
    // This variant matches the whole normalised path, so the first entry fits "^a/" although it
    // was written with backslashes.
    EXPECT_EQ(FilePath::SelectEntriesEx(entries, "^a/"), (Strings{"a/b/Bundle.AB", "a/dir/", "a/dir2"}));
    EXPECT_THROW(FilePath::SelectEntries(entries, "["), Engine::ArgumentException);
}

using SDKUtilFiles = ScratchDir;

TEST_F(SDKUtilFiles, AllFilesComeDepthFirstWithoutMetaFiles) {
    Write(root / "top.txt", "1");
    Write(root / "top.txt.meta", "1");
    Write(root / "sub/inner.txt", "1");
    Write(root / "sub/deeper/deep.txt", "1");
    Write(root / "sub/deeper/deep.meta", "1");
    // Subfolders come before the files beside them: deep.txt, then inner.txt, then top.txt. Both
    // names ending in .meta are left out.
    EXPECT_EQ(FilePath::GetFiles(root.string()),
              (Strings{PathOf("sub/deeper/deep.txt"), PathOf("sub/inner.txt"), PathOf("top.txt")}));
}

TEST_F(SDKUtilFiles, FilesAndDirectoriesByPattern) {
    Write(root / "Icon.PNG", "1");
    Write(root / "icon.txt", "1");
    Write(root / "ui/levels/icon2.png", "1");
    fs::create_directories(root / "Levels");
    const std::string top = root.string();

    // Without a search option only the top level is read, so icon2.png is missing.
    EXPECT_EQ(FilePath::GetFiles(top, "\\.png$"), (Strings{PathOf("Icon.PNG")}));
    EXPECT_EQ(Sorted(FilePath::GetFiles(top, "\\.png$", FilePath::SearchOption::AllDirectories)),
              (Strings{PathOf("Icon.PNG"), PathOf("ui/levels/icon2.png")}));
    EXPECT_EQ(FilePath::GetDirectories(top, "^levels$"), (Strings{PathOf("Levels")}));
    EXPECT_EQ(Sorted(FilePath::GetDirectories(top, "^levels$", FilePath::SearchOption::AllDirectories)),
              (Strings{PathOf("Levels"), PathOf("ui/levels")}));
    // The Ex variant matches against the path, so a pattern may span two parts such as "ui/lev";
    // the plain one above looks at the folder name.
    EXPECT_EQ(FilePath::GetDirectoriesEx(top, "ui/lev", FilePath::SearchOption::AllDirectories),
              (Strings{PathOf("ui/levels")}));
    EXPECT_TRUE(FilePath::GetDirectoriesEx(top, "ui/lev").empty());  // top level only

    // Failures answer an empty list.
    EXPECT_TRUE(FilePath::GetFiles(top, "(").empty());
    // A missing folder is treated like a bad pattern: no exception, just nothing found.
    EXPECT_TRUE(FilePath::GetFiles(PathOf("missing"), ".*").empty());
    EXPECT_TRUE(FilePath::GetDirectories(PathOf("missing"), ".*").empty());
}

TEST_F(SDKUtilFiles, CopiesCreateFoldersAndOverwrite) {
    Write(root / "from.txt", "new");
    Write(root / "deep/to.txt", "old");
    // Neither "fresh" nor "folder" exists yet; the copy has to create both.
    FilePath::CopyFile(PathOf("from.txt"), PathOf("fresh/folder/to.txt"));
    FilePath::CopyFile(PathOf("from.txt"), PathOf("deep/to.txt"));
    EXPECT_EQ(Read(root / "fresh/folder/to.txt"), "new");
    EXPECT_EQ(Read(root / "deep/to.txt"), "new");

    Write(root / "source/a.txt", "a");
    Write(root / "source/nested/b.txt", "b");
    Write(root / "target/a.txt", "stale");
    Write(root / "target/only-here.txt", "kept");
    // Merges into the target: a.txt is overwritten, nested is created and only-here.txt survives.
    FilePath::CopyDirectory(PathOf("source"), PathOf("target"));
    EXPECT_EQ(Read(root / "target/a.txt"), "a");
    EXPECT_EQ(Read(root / "target/nested/b.txt"), "b");
    EXPECT_EQ(Read(root / "target/only-here.txt"), "kept");
    // Unlike CopyFile, this does not create the target folder itself and throws when it is absent.
    EXPECT_THROW(FilePath::CopyDirectory(PathOf("source"), PathOf("no-target")), fs::filesystem_error);
}

TEST_F(SDKUtilFiles, FoldersAreCreatedForFilePaths) {
    FilePath::CreateFolder(PathOf("one/two"));
    EXPECT_TRUE(fs::is_directory(root / "one/two"));
    // The last part is taken as a file name, so only "three/four" is made. CreateFolder above
    // creates its whole path.
    FilePath::CreateDirectory(PathOf("three/four/file.txt"));
    EXPECT_TRUE(fs::is_directory(root / "three/four"));
    EXPECT_FALSE(fs::exists(root / "three/four/file.txt"));
    FilePath::CreateDirectory("bare-name.txt");  // no folder to make
    FilePath::CreateDirectory("");
    EXPECT_FALSE(fs::exists("bare-name.txt"));

    const std::string current = FilePath::GetCurrentDirectory();
    EXPECT_EQ(current, fs::current_path().string() + "/");
}

TEST_F(SDKUtilFiles, WritesCreateTheirFolderAndReportFailure) {
    EXPECT_TRUE(FilePath::WriteText(PathOf("save/slot.json"), "{\"level\":3}"));
    EXPECT_EQ(Read(root / "save/slot.json"), "{\"level\":3}");
    const std::vector<std::uint8_t> bytes{0, 1, 255};
    EXPECT_TRUE(FilePath::WriteBytes(PathOf("save/slot.bin"), bytes));
    // The length is given explicitly because the first byte is zero and would otherwise end the
    // text at once.
    EXPECT_EQ(Read(root / "save/slot.bin"), std::string("\0\1\xFF", 3));

    Write(root / "a-file", "x");
    EXPECT_FALSE(FilePath::WriteText(PathOf("a-file/inside.txt"), "x"));  // a file where the folder goes
    EXPECT_FALSE(FilePath::WriteBytes("", bytes));
}

TEST_F(SDKUtilFiles, DeletingReportsFailureWithAWarning) {
    Write(root / "full/a.txt", "x");
    // Has to exist before the delete, since it collects the messages logged during its lifetime.
    Engine::Console::Capture capture;
    // Without the second argument a folder that still has content is not deleted.
    EXPECT_FALSE(FilePath::DeleteDirectory(PathOf("full")));
    EXPECT_TRUE(fs::exists(root / "full/a.txt"));
    const auto warnings = capture.Messages(Engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the text after the line break open.
    EXPECT_EQ(warnings[0].rfind("Delete directory failed : " + PathOf("full") + "\n", 0), 0u) << warnings[0];

    EXPECT_TRUE(FilePath::DeleteDirectory(PathOf("full"), true));
    EXPECT_FALSE(fs::exists(root / "full"));
    // A folder that does not exist counts as deleted, and DeleteFile below treats a missing file
    // the same way.
    EXPECT_TRUE(FilePath::DeleteDirectory(PathOf("never-there")));

    Write(root / "file.txt", "x");
    fs::create_directories(root / "folder");
    EXPECT_TRUE(FilePath::DeleteFile(PathOf("file.txt")));
    EXPECT_FALSE(fs::exists(root / "file.txt"));
    EXPECT_TRUE(FilePath::DeleteFile(PathOf("file.txt")));
    EXPECT_TRUE(FilePath::DeleteFile(PathOf("folder")));  // not a file: left alone
    EXPECT_TRUE(fs::is_directory(root / "folder"));
}

}  // namespace
