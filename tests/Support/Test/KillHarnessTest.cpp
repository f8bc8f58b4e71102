// The fork / kill / restart harness on children that do what a kill proof's
// would: write progress to a folder, announce it, and carry on until killed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/Support/KillHarness.h"
#include "tests/Support/ScratchDir.h"

using namespace std::chrono_literals;
using TestSupport::Child;
using TestSupport::KillHarness;

namespace {

// Appends numbered lines to `file`, says "wrote N" after each, and stops at `count`.
int WriteLines(const std::filesystem::path& file, int count) {
    for (int line = 1; line <= count; ++line) {
        // The temporary stream closes at the end of the statement, so a line is in the file before
        // it is announced. Append mode keeps what an earlier run wrote.
        std::ofstream(file, std::ios::app) << line << "\n";
        std::printf("wrote %d\n", line);
        // Output that does not go to a terminal is buffered, so without the flush the marker could
        // stay in the child until long after its line was written.
        std::fflush(stdout);
    }
    return 0;
}

int LinesIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

}  // namespace

TEST(KillHarness, KillsAtAMarkerAndTheRestartRunsToTheEnd) {
    TestSupport::ScratchDir dir("kill-harness");
    const auto file = dir / "lines.txt";
    // About a million lines keep the child busy well past the fifth, so it is still writing when
    // the marker is seen.
    KillHarness harness([&] { return WriteLines(file, 1 << 20); });

    std::string output;
    const auto killed = harness.KillAtOutput("wrote 5\n", &output);
    EXPECT_TRUE(killed.Killed());
    EXPECT_NE(output.find("wrote 5\n"), std::string::npos);
    const int written = LinesIn(file);
    // The child writes on between its marker and the kill, so five is a lower bound.
    EXPECT_GE(written, 5);

    KillHarness restart([&] { return WriteLines(file, 3); });
    EXPECT_TRUE(restart.RunToEnd(&output).Exited());
    EXPECT_EQ(output, "wrote 1\nwrote 2\nwrote 3\n");
    EXPECT_EQ(LinesIn(file), written + 3);
}

TEST(KillHarness, KillsAProgramOnceAConditionHolds) {
    TestSupport::ScratchDir dir("kill-harness");
    const auto flag = dir / "flag";
    // exec turns the shell itself into the sleep, so the kill ends it and leaves no orphan behind.
    KillHarness harness({"/bin/sh", "-c", "touch '" + flag.string() + "'; exec sleep 30"});

    EXPECT_TRUE(harness.KillWhen([&] { return std::filesystem::exists(flag); }).Killed());
}

TEST(KillHarness, KillsAfterADelayAndReportsAnEarlierExit) {
    KillHarness sleeper({"sleep", "30"});
    EXPECT_TRUE(sleeper.KillAfter(20ms).Killed());

    KillHarness quick([] { return 7; });
    const auto exit = quick.KillAfter(30s);  // reaped as soon as it ends
    EXPECT_FALSE(exit.Killed());
    EXPECT_TRUE(exit.Exited(7));
}

TEST(KillHarness, ReportsAMomentNeverReachedOnceTheChildEnded) {
    KillHarness silent([] { return 0; });
    EXPECT_THROW(silent.KillAtOutput("never said"), std::runtime_error);
    EXPECT_THROW(silent.KillWhen([] { return false; }), std::runtime_error);
}

TEST(KillHarness, AChildLeftRunningIsKilledWithItsHandle) {
    // Declared outside the block because the number is needed after the handle is gone.
    pid_t pid = 0;
    {
        Child child = Child::Exec({"sleep", "30"});
        pid = child.Pid();
        EXPECT_TRUE(child.Running());
    }
    // Signal 0 only asks whether the process exists. An unreaped zombie would still answer, so -1
    // shows that it was collected as well.
    EXPECT_EQ(::kill(pid, 0), -1);  // reaped, so gone
}
