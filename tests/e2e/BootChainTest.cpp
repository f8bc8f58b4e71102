// The real shell booting against a development host on loopback: the state
// order of a boot that downloads a content update into the game logic, the
// network dialog and its retry once the network returns, a version file that
// does not read, a forced update and a manifest that keeps failing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/Support/ScratchDir.h"
#include "tests/e2e/ShellProcess.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/DevHostConfig.h"
#include "tools/devhost/FaultRule.h"
#include "tools/devhost/FaultTable.h"

namespace {

namespace fs = std::filesystem;

// A fresh fixture is built for each test, so one test's saved data and downloads do not reach the
// next through it. StartHost has to run before Arguments, because it fills in the settings path
// that the shell is given.
class BootChain : public ::testing::Test {
protected:
    // Serves the packed v13 and v14 content and a version file with `versionFile`.
    void StartHost(const std::string& versionFile) {
        // This folder is mounted at "/", so the shell finds the file at
        // /mirrowen_release/Version.json under the host's address.
        _scratch.Write("storage/mirrowen_release/Version.json", versionFile);
        nlohmann::json config = {
            {"port", 0},
            {"static",
             {{{"urlPrefix", "/content/android/rv13/v13/"}, {"dir", SHELL_BINARY_DIR "/content/Mirrowen"}},
              {{"urlPrefix", "/content/android/rv13/v14/"}, {"dir", SHELL_BINARY_DIR "/content-v14/Mirrowen"}},
              {{"urlPrefix", "/"}, {"dir", (_scratch / "storage").string()}}}}};
        // Port 0 lets the system choose a free port. The address is therefore known only once the
        // host has started, and the settings file that carries it has to be written after that.
        _host.Start(DevHostTool::DevHostConfig::FromJson(config, _scratch.Path()));
        const std::string host = _host.BaseUrl();
        _settings = _scratch.Write(
            "settings.json", nlohmann::json{{"SDKConfiguration", {{"Res_Server_URL_Release", host + "/content/"}}},
                                            {"VersionFile", {{"host", host + "/"}}}}
                                 .dump());
    }

    // The data folder is the same for every call within a test, so a second shell started with
    // these arguments finds the cache the first one left.
    std::vector<std::string> Arguments(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments{"--headless",     "--data-dir",       (_scratch / "data").string(),
                                           "--settings",     _settings.string(), "--control",
                                           _control.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    // Appending keeps the commands already in the file. The temporary stream closes at the end of
    // the statement, so the line is on disk when the call returns.
    void Control(const std::string& line) { std::ofstream(_control, std::ios::app) << line << "\n"; }

    // The boot's state changes in the order the output shows them.
    static std::vector<std::string> States(const std::string& output) {
        std::vector<std::string> states;
        const std::string marker = "[Boot] enter ";
        for (std::size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
            const std::size_t start = at + marker.size();
            // For "[Boot] enter ProcedureLaunch\n" at position 0, the name starts at 13 and the
            // newline is at 28, so 15 characters are taken. Without a newline after the marker the
            // count is still larger than what remains, and substr stops at the end of the output.
            states.push_back(output.substr(start, output.find('\n', start) - start));
        }
        return states;
    }

    TestSupport::ScratchDir _scratch{"tileshell-boot"};
    DevHostTool::DevHost _host;
    fs::path _settings;
    // Has to stay below _scratch: members are initialised in declaration order and this one
    // already writes through it.
    fs::path _control = _scratch.Write("control.txt", "");
};

TEST_F(BootChain, DownloadsTheNewerContentAndHandsOverToTheGameLogic) {
    StartHost(R"({"AndroidVersion": {"rv": 13, "v": 14}})");
    const fs::path screenshot = fs::path(SHELL_BINARY_DIR) / "tests" / "e2e-screenshots" / "boot-loading.png";
    fs::create_directories(screenshot.parent_path());
    ShellProcess shell(
        Arguments({"--frames", "3000", "--screenshot", screenshot.string(), "--screenshot-frame", "20"}));
    ASSERT_TRUE(shell.WaitFor("enter ProcedureStartGame")) << shell.Output();
    shell.Signal(SIGTERM);
    EXPECT_EQ(shell.Wait(), 0) << shell.Output();

    // The whole sequence is compared, so a state that is missing, repeated or out of order fails
    // the test. Wait has read the output to its end by now.
    EXPECT_EQ(States(shell.Output()),
              (std::vector<std::string>{"ProcedureLaunch", "ProcedureSplash", "ProcedureCheckVersion",
                                        "ProcedureInitPackage", "ProcedureInitResources", "ProcedureCreateDownloader",
                                        "ProcedureDownloadFile", "ProcedureDownloadOver", "ProcedurePreload",
                                        "ProcedureLoadAssembly", "ProcedureStartGame"}));
    const std::string& out = shell.Output();
    EXPECT_NE(out.find("content version 14"), std::string::npos);
    EXPECT_NE(out.find("Updating: 1/1 (100%)"), std::string::npos) << "the v14 bundle was downloaded";
    EXPECT_NE(out.find("GameApp.Entrance received 1 module(s): GameLogic"), std::string::npos);
    EXPECT_TRUE(fs::exists(screenshot));

    // The next start finds v14 complete in the cache: nothing to download.
    ShellProcess again(Arguments());
    // Reaching the last state first is what gives the check below its meaning: by then the boot is
    // past the point where it would have downloaded.
    ASSERT_TRUE(again.WaitFor("enter ProcedureStartGame")) << again.Output();
    again.Signal(SIGTERM);
    again.Wait();
    EXPECT_EQ(again.Output().find("enter ProcedureDownloadFile"), std::string::npos) << again.Output();
}

TEST_F(BootChain, NoNetworkOffersTheNetworkDialogAndRetryGoesOnOnceItIsBack) {
    StartHost(R"({"AndroidVersion": {"rv": 13, "v": 13}})");
    const fs::path profile = _scratch.Write("profile.json", R"({"network": {"reachability": "NotReachable"}})");
    ShellProcess shell(Arguments({"--device-profile", profile.string()}));
    ASSERT_TRUE(shell.WaitFor("dialog: The network is unavailable")) << shell.Output();
    Control("press ok");  // still offline: the check runs again and asks again
    // Waits for the shell to echo the command, so the first press has been taken while the profile
    // still says NotReachable.
    ASSERT_TRUE(shell.WaitFor("press ok"));
    // The network comes back before the second press, so that the check started by the press
    // already sees it.
    Control("reachability ReachableViaLocalAreaNetwork");
    Control("press ok");
    ASSERT_TRUE(shell.WaitFor("enter ProcedureStartGame")) << shell.Output();
    shell.Signal(SIGTERM);
    shell.Wait();
    const std::vector<std::string> states = States(shell.Output());
    // One check at the start, one after the press made offline and one after the press made
    // online: three in all.
    EXPECT_EQ(std::count(states.begin(), states.end(), "ProcedureCheckVersion"), 3) << shell.Output();
}

TEST_F(BootChain, AVersionFileThatDoesNotReadIsLoggedAndOffersTheNetworkDialog) {
    // The host serves this text like any other file, so the request itself succeeds and the
    // failure comes from reading the answer.
    StartHost("this is not JSON");
    ShellProcess shell(Arguments());
    ASSERT_TRUE(shell.WaitFor("dialog: The network is unavailable")) << shell.Output();
    EXPECT_NE(shell.Output().find("[VersionCheck]"), std::string::npos);
    Control("press cancel");
    EXPECT_EQ(shell.Wait(), 0) << "Quit ends the app";
    EXPECT_EQ(shell.Output().find("enter ProcedureInitPackage"), std::string::npos);
}

TEST_F(BootChain, ANewerRootVersionForcesTheAppUpdate) {
    // The other tests boot with rv 13; only the raised rv makes this file ask for an app update
    // instead of a content download.
    StartHost(R"({"AndroidVersion": {"rv": 14, "v": 30}})");
    ShellProcess shell(Arguments());
    ASSERT_TRUE(shell.WaitFor("forced update")) << shell.Output();
    // Up to a second more, to the next frame count: the boot goes no further.
    ASSERT_TRUE(shell.WaitUntil([&] {
        const std::string& out = shell.Output();
        // The search starts at the message, so frame lines printed before it do not end the wait.
        // The output is read afresh on each call because it grows between calls.
        return out.find("tileshell: frame ", out.find("forced update")) != std::string::npos;
    })) << shell.Output();
    shell.Signal(SIGTERM);
    EXPECT_EQ(shell.Wait(), 0) << shell.Output();
    // A boot that had gone on would have added a later state, so the last entry is enough to show
    // where it stopped.
    EXPECT_EQ(States(shell.Output()).back(), "ProcedureCheckVersion") << shell.Output();
}

TEST_F(BootChain, AManifestThatFailsThreeTimesCountsItsAttemptsThenOffersRetry) {
    StartHost(R"({"AndroidVersion": {"rv": 13, "v": 14}})");
    // Each attempt asks the main and then the fallback address: six failures are three attempts.
    _host.Faults().Replace({DevHostTool::FaultRule::FromJson(
        nlohmann::json{{"path", "/content/android/rv13/v14/Mirrowen_v14.manifest"}, {"status", 503}, {"times", 6}})});
    // Started only once the fault rule is in place, so the first manifest request already gets a
    // 503.
    ShellProcess shell(Arguments());
    ASSERT_TRUE(shell.WaitFor("dialog: The network is unavailable")) << shell.Output();
    const std::string& out = shell.Output();
    for (const char* counter : {"(1/3)", "(2/3)", "(3/3)"}) EXPECT_NE(out.find(counter), std::string::npos) << counter;
    EXPECT_NE(out.find("[InitResources]"), std::string::npos);
    Control("press ok");  // the host answers again: three fresh attempts, the first succeeds
    ASSERT_TRUE(shell.WaitFor("enter ProcedureStartGame")) << shell.Output();
    shell.Signal(SIGTERM);
    shell.Wait();
    EXPECT_NE(shell.Output().find("Updating: 1/1 (100%)"), std::string::npos) << "the v14 manifest was used";
}

}  // namespace
