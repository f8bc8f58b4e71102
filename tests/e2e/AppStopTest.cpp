// The shell as a person starts and stops it: its usage, its arguments, the
// stop signals and the development switch.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/ShellProcess.h"

namespace {

class AppStop : public ::testing::Test {
protected:
    void SetUp() override {
        _dataDir =
            std::filesystem::temp_directory_path() / ("tileshell-e2e-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dataDir);
    }
    void TearDown() override { std::filesystem::remove_all(_dataDir); }

    std::vector<std::string> Headless(std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments{"--headless", "--data-dir", _dataDir.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    std::filesystem::path _dataDir;
};

}  // namespace

// The stop signal is taken on a thread of its own and handed to the main
// thread through the main-thread queue, before anything on the main thread
// posted to it: the quit arrives only because the queue's load-time hook runs
// once the boot scene has loaded.
TEST_F(AppStop, AStopSignalQuitsThroughTheNormalQuitPath) {
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        std::filesystem::remove_all(_dataDir);
        ShellProcess shell(Headless());
        ASSERT_TRUE(shell.WaitFor("boot scene started")) << shell.Output();
        shell.Signal(signal);
        EXPECT_EQ(shell.Wait(), 0) << name << "\n" << shell.Output();
        EXPECT_NE(shell.Output().find(std::string("tileshell: ") + name + ", quitting"), std::string::npos)
            << shell.Output();
        EXPECT_NE(shell.Output().find("tileshell: quit after"), std::string::npos) << "OnApplicationQuit ran";
        EXPECT_TRUE(std::filesystem::exists(_dataDir / "prefs.db")) << name;
    }
}

TEST_F(AppStop, HelpPrintsTheUsageAndAnEmptyFrameCountIsRefused) {
    ShellProcess help({"--help"});
    EXPECT_EQ(help.Wait(), 0) << help.Output();
    for (const char* text : {"usage: tileshell", "--frames N", "--data-dir DIR", "--development"})
        EXPECT_NE(help.Output().find(text), std::string::npos) << text << "\n" << help.Output();

    for (const char* frames : {"", "0", " 5", "-3", "+4"}) {
        ShellProcess shell(Headless({"--frames", frames}));
        EXPECT_EQ(shell.Wait(), 2) << "'" << frames << "'\n" << shell.Output();
        EXPECT_NE(shell.Output().find("--frames needs a number"), std::string::npos) << shell.Output();
    }
}

TEST_F(AppStop, TheDevelopmentSwitchTurnsOnTheDevelopmentOnlyStrictChecks) {
    ShellProcess development(Headless({"--development", "--frames", "3"}));
    EXPECT_EQ(development.Wait(), 0) << development.Output();
    EXPECT_NE(development.Output().find("memory pool strict checks on"), std::string::npos) << development.Output();

    ShellProcess release(Headless({"--frames", "3"}));
    EXPECT_EQ(release.Wait(), 0) << release.Output();
    EXPECT_NE(release.Output().find("memory pool strict checks off"), std::string::npos) << release.Output();
}
