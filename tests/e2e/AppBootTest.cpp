// Runs the shell executable the way scripts/run does and reads what it says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/Support/ScratchDir.h"

namespace {

// Each test starts the built executable as a separate process and judges it from outside, by its
// exit code, its printed text and the files it leaves. RunShell gathers the first two into a
// ShellRun, while the fixture gives each test a scratch folder of its own, so no run sees another
// test's data.
struct ShellRun {
    // Stays -1 when the pipe can not be opened; a process ended by a signal gives -1 too.
    int exitCode = -1;
    std::string output;
};

ShellRun RunShell(const std::string& arguments) {
    ShellRun run;
    std::string command = SHELL_APP;  // appended to, which steers clear of a false -Warray-bounds of GCC 12
    // Error output joins standard output in the one pipe, so the tests can search both as a single
    // text.
    command.append(" ").append(arguments).append(" 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    // Called after the pipe is read to its end: waiting earlier could hang on a child blocked by a
    // full pipe.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class AppBoot : public ::testing::Test {
protected:
    TestSupport::ScratchDir _scratch{"tileshell-e2e"};
    std::filesystem::path _dataDir = _scratch / "data";  // made by the shell
};

}  // namespace

TEST_F(AppBoot, BootSceneStartsTheFrameworkAndEntersTheProcedureMachine) {
    ShellRun run = RunShell("--headless --frames 5 --data-dir " + _dataDir.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("enter ProcedureLaunch"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("enter ProcedureCheckVersion"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("quit after 5 frames"), std::string::npos) << run.output;
    // The preferences store lives under the data folder.
    EXPECT_TRUE(std::filesystem::exists(_dataDir / "prefs.db"));
}

TEST_F(AppBoot, BadArgumentsAndMissingResourcesAreReported) {
    // Bad arguments exit with 2, a start that fails with 1, so the two cases stay distinguishable.
    EXPECT_EQ(RunShell("--frames many").exitCode, 2);
    EXPECT_EQ(RunShell("--unknown").exitCode, 2);
    ShellRun missing = RunShell("--headless --frames 1 --data-dir " + _dataDir.string() + " --resources " +
                                (_dataDir / "nothing-here").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("can not start"), std::string::npos) << missing.output;
}

TEST_F(AppBoot, ASettingsOverlayIsReadAndABadOneStopsTheStart) {
    // Ends in a space because each run below appends its own overlay path.
    const std::string run = "--headless --frames 2 --data-dir " + _dataDir.string() + " --settings ";
    const auto good =
        _scratch.Write("good.json", R"({"SDKConfiguration": {"Res_Server_URL_Beta": "http://127.0.0.1:1/"}})");
    EXPECT_EQ(RunShell(run + good.string()).exitCode, 0);

    // In turn: a number as AppId, a record called Nothing, and an array at the top level.
    for (const char* bad : {R"({"SDKConfiguration": {"AppId": 5}})", R"({"Nothing": {}})", "[1]"}) {
        const auto file = _scratch.Write("bad.json", bad);
        ShellRun refused = RunShell(run + file.string());
        EXPECT_EQ(refused.exitCode, 1) << bad;
        EXPECT_NE(refused.output.find("the settings overlay '" + file.string() + "'"), std::string::npos)
            << refused.output;
    }
    // A missing overlay that was asked for stops the start as well, rather than being passed over.
    EXPECT_EQ(RunShell(run + (_scratch / "missing.json").string()).exitCode, 1);
}
