/*
 * Checks the launcher's label texts and its rotating loading tips, both of which start from
 * defaults and take their content from JSON resources. Labels begin with built-in Chinese texts
 * that a resource may partly replace; tips are read from a file under the resource root and handed
 * out one by one in Id order. Both keep static state, as does the resource root, so the tests
 * reset them to stay independent. Broken input is expected to show up as log messages, read
 * through a console capture, and never as an exception.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Resources/Resources.h"
#include "Launcher/Scripts/LoadText.h"
#include "Launcher/Scripts/LoadingTipManager.h"

namespace LauncherTextsTest {

using Launcher::LoadingTipManager;
using Launcher::LoadText;

// The count and the first and last names fix the extent of the label table, so adding or removing
// a label means changing this test too. The texts with placeholders are compared unformatted,
// since callers pass arguments by those positions.
TEST(LoadText, HasEveryLabelWithTheBuiltInChineseTexts) {
    LoadText::ResetForTests();
    const LoadText& texts = LoadText::Instance();
    EXPECT_EQ(LoadText::Labels().size(), 74u);
    EXPECT_EQ(LoadText::Labels().front().Name, "Label_Load_Progress");
    EXPECT_EQ(LoadText::Labels().back().Name, "Label_Load_ClearCache_Complete");
    EXPECT_EQ(texts.Label_Load_CheckUpdate, "正在检查版本更新...");
    EXPECT_EQ(texts.Label_Net_UnReachable, "当前网络不可用，请检查本地网络设置后点击确认进行重试");
    EXPECT_EQ(texts.Label_Load_Download_Progress_Detail, "正在更新，已更新 {0}/{1} ({2:F0}%)");
    EXPECT_EQ(texts.Label_Load_Download_All_Detail, "{0}\n{1}\n{2}");
    EXPECT_EQ(texts.Label_Clear_Comfirm, "是否清理本地资源?(清理完成后会关闭游戏且重新下载最新资源)");
    EXPECT_EQ(texts.Label_Btn_Package, "更新");
}

// Three outcomes from one resource: a normal label takes the new text, a kept label
// (Label_Had_Update) ignores it, and a label the resource doesn't mention stays built-in.
TEST(LoadText, AResourceReplacesOnlyWhatItHoldsAndNeverTheKeptLabels) {
    LoadText::ResetForTests();
    Engine::TextAsset asset("LoadText_xx",
                            R"({"Label_Btn_Update": "OK", "Label_Had_Update": "new", "Label_Res_id": null})");
    LoadText::Instance().InitConfigData(&asset);
    const LoadText& texts = LoadText::Instance();
    EXPECT_EQ(texts.Label_Btn_Update, "OK");
    EXPECT_EQ(texts.Label_Had_Update, "已是最新版本");
    EXPECT_EQ(texts.Label_Btn_Ignore, "取消");
    // A null label shows as the empty text; formatting it does not throw.
    EXPECT_EQ(LoadText::Format(texts.Label_Res_id, "7"), "");
    LoadText::ResetForTests();
}

TEST(LoadText, ABrokenResourceOrFormatKeepsTheLauncherGoing) {
    LoadText::ResetForTests();
    Engine::Console::Capture capture;
    Engine::TextAsset broken("LoadText_xx", "{not json");
    LoadText::Instance().InitConfigData(&broken);
    EXPECT_EQ(LoadText::Instance().Label_Btn_Update, "确定");
    EXPECT_EQ(LoadText::Format("版本{1}", "7"), "版本{1}");  // a placeholder without its argument
    // One warning comes from the unreadable JSON and one from the format call. Placeholders count
    // from 0, so a single argument fills only {0} and the text with {1} comes back unchanged.
    EXPECT_EQ(capture.Messages(Engine::LogType::Warning).size(), 2u);
    LoadText::Instance().InitConfigData(nullptr);  // does nothing
    EXPECT_EQ(LoadText::Instance().Label_Btn_Update, "确定");
}

TEST(LoadText, TheShippedEnglishTextsRead) {
    LoadText::ResetForTests();
    Engine::Resources::SetRoot(std::filesystem::path(SHELL_SOURCE_DIR) / "app/Resources");
    auto asset = Engine::Resources::LoadText("LoadTextJson/LoadText_en");
    ASSERT_TRUE(asset);
    // Capturing starts after the file is loaded, so the empty log speaks for applying the texts
    // alone.
    Engine::Console::Capture capture;
    LoadText::Instance().InitConfigData(asset.get());
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(LoadText::Instance().Label_Btn_Update, "OK");
    // This label still has its Chinese text after the English resource is applied.
    EXPECT_EQ(LoadText::Instance().Label_RequestVersionIng, "正在请求版本信息...");
    LoadText::ResetForTests();
    Engine::Resources::ResetForTests();
}

// Gives each test a resource root of its own in the temporary folder, with no tip file until
// WriteTips makes one.
class Tips : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = std::filesystem::temp_directory_path() / ("launcher-tips-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "LoadingConfig");
        Engine::Resources::SetRoot(root);
        LoadingTipManager::ResetForTests();
    }
    void TearDown() override {
        Engine::Resources::ResetForTests();
        LoadingTipManager::ResetForTests();
        std::filesystem::remove_all(root);
    }
    void WriteTips(const std::string& json) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the root is set again.
        std::ofstream(root / "LoadingConfig/LoadingTip.json") << json;
        Engine::Resources::SetRoot(root);  // forgets what was read before
    }
    static std::vector<int> NextIds(int count) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(LoadingTipManager::GetNextTip().Id());
        return ids;
    }

    std::filesystem::path root;
};

TEST_F(Tips, GoRoundInIdOrderAndNameTheGaps) {
    WriteTips(R"([{"Id": 1, "Key": "a"}, {"Id": 2, "Key": "b"}, {"Id": 4, "Key": "d"}])");
    Engine::Console::Capture capture;
    // Six calls over three tips go round twice, yet the gap at 3 is reported only once.
    EXPECT_EQ(NextIds(6), (std::vector<int>{1, 2, 4, 1, 2, 4}));
    EXPECT_EQ(capture.Messages(Engine::LogType::Warning),
              std::vector<std::string>{"[LoadingTipManager] Missing Id: 3"});
}

TEST_F(Tips, WithoutIdOneStartAtTheFirstAndKeepTheFirstOfTwins) {
    // Id 0 is an invalid record and the second 3 is a duplicate, which leaves 2 and 3. With no Id
    // 1 to start from, the lowest one left, 2, comes first.
    WriteTips(R"([{"Id": 3, "Key": "c"}, {"Id": 2, "Key": "b"}, {"Id": 3, "Key": "again"}, {"Id": 0, "Key": "x"}])");
    Engine::Console::Capture capture;
    EXPECT_EQ(LoadingTipManager::GetNextTip().Id(), 2);
    EXPECT_EQ(LoadingTipManager::Tips().at(3), "c");
    EXPECT_TRUE(capture.Contains("[LoadingTipManager] Duplicate Id ignored: 3", Engine::LogType::Warning));
    EXPECT_TRUE(capture.Contains("[LoadingTipManager] Ignored invalid record.", Engine::LogType::Warning));
    EXPECT_TRUE(capture.Contains("[LoadingTipManager] Id 1 is missing; the next available Id will be used.",
                                 Engine::LogType::Warning));
}

// Ids 2 to 2147483646 are missing, 2147483645 in all. The first 20 get a warning each and one last
// line sums up the other 2147483625, so the work must not grow with the size of the gap.
TEST_F(Tips, AHugeIdNeitherLoopsNorWarnsForEveryGap) {
    WriteTips(R"([{"Id": 1, "Key": "a"}, {"Id": 2147483647, "Key": "z"}])");
    Engine::Console::Capture capture;
    EXPECT_EQ(NextIds(3), (std::vector<int>{1, 2147483647, 1}));
    const auto warnings = capture.Messages(Engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), static_cast<size_t>(LoadingTipManager::MaxMissingIdWarnings) + 1);
    EXPECT_EQ(warnings.back(), "[LoadingTipManager] ... and 2147483625 more missing Ids.");
}

TEST_F(Tips, AMissingOrBrokenResourceGivesTheEmptyTip) {
    // One capture spans all three cases; each looks for a message of its own, so earlier entries
    // don't disturb later checks.
    Engine::Console::Capture capture;
    EXPECT_FALSE(LoadingTipManager::GetNextTip().IsValid());
    EXPECT_TRUE(capture.Contains("[LoadingTipManager] Config not found: Resources/LoadingConfig/LoadingTip.json"));
    // Writing a new file isn't enough: the manager is reset as well, so that it reads its config
    // afresh.
    LoadingTipManager::ResetForTests();
    WriteTips("[{]");
    EXPECT_FALSE(LoadingTipManager::GetNextTip().IsValid());
    EXPECT_TRUE(capture.Contains("[LoadingTipManager] Config parse failed: "));
    LoadingTipManager::ResetForTests();
    WriteTips("[]");
    EXPECT_FALSE(LoadingTipManager::GetNextTip().IsValid());
    EXPECT_TRUE(capture.Contains("[LoadingTipManager] Config contains no records."));
}

}  // namespace LauncherTextsTest
