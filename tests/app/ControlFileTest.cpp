// The control file never holds up a frame: pipes and devices are refused, a
// line too long is skipped, and a file written anew is read from its start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Net/Network.h"
#include "app/ControlFile.h"
#include "tests/Support/ScratchDir.h"

namespace {

using Engine::NetworkReachability;

class ControlFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Console::SetEcho(false);
        Engine::Application::ResetForTests();
        Engine::Network::Reset();
    }
    void TearDown() override {
        Engine::Application::ResetForTests();  // drops the polls still queued
        Engine::Network::Reset();
        Engine::Console::SetEcho(true);
    }

    // The file is read every sixth frame: twelve frames see it at least once.
    static void Frames(int count = 12) {
        for (int i = 0; i < count; ++i) Engine::Application::StepFrame(0.02f);
    }
    void Append(const std::string& text) { std::ofstream(_file, std::ios::app | std::ios::binary) << text; }

    TestSupport::ScratchDir _scratch{"control-file"};
    std::filesystem::path _file = _scratch.Path() / "control";
    Engine::Console::Capture _console;
};

TEST_F(ControlFileTest, APipeOrADeviceIsRefusedWithoutBlockingTheFrame) {
    struct Case {
        const char* name;
        std::filesystem::path path;
    };
    ASSERT_EQ(::mkfifo(_file.c_str(), 0600), 0);
    for (const Case& c :
         {Case{"a pipe nobody writes to", _file}, Case{"a device", "/dev/zero"}, Case{"a folder", _scratch.Path()}}) {
        _console.Clear();
        TileShell::StartControlFile(c.path.string());
        Frames();
        EXPECT_TRUE(_console.Contains("tileshell: control: " + c.path.string() + " is not a regular file",
                                      Engine::LogType::Error))
            << c.name;
        EXPECT_EQ(_console.Messages(Engine::LogType::Error).size(), 1u) << c.name << ": reported once";
        Engine::Application::ResetForTests();
    }
}

TEST_F(ControlFileTest, AFileWrittenAnewIsReadFromItsStart) {
    TileShell::StartControlFile(_file.string());
    Append("reachability NotReachable\n");
    Frames();
    EXPECT_EQ(Engine::Network::Reachability(), NetworkReachability::NotReachable);

    // Truncated and written again between two reads, shorter and then longer than what was read.
    for (const auto& [line, reachability] :
         {std::pair{"reachability ReachableViaLocalAreaNetwork\n", NetworkReachability::ReachableViaLocalAreaNetwork},
          std::pair{"reachability NotReachable\n", NetworkReachability::NotReachable},
          std::pair{"\n\nreachability ReachableViaCarrierDataNetwork\n",
                    NetworkReachability::ReachableViaCarrierDataNetwork}}) {
        std::ofstream(_file, std::ios::trunc | std::ios::binary) << line;
        Frames();
        EXPECT_EQ(Engine::Network::Reachability(), reachability) << line;
    }

    // Replaced by another file.
    const auto replacement = _scratch.Path() / "replacement";
    std::ofstream(replacement, std::ios::binary) << "reachability NotReachable\n";
    std::filesystem::rename(replacement, _file);
    Frames();
    EXPECT_EQ(Engine::Network::Reachability(), NetworkReachability::NotReachable);
}

TEST_F(ControlFileTest, ALineTooLongIsSkippedOnceAndTheLinesAfterItRun) {
    TileShell::StartControlFile(_file.string());
    Append(std::string(8 * 1024 * 1024, 'x'));  // no end yet
    Frames(6 * 200);
    Append("\nreachability NotReachable\n");
    Frames(6 * 200);
    EXPECT_EQ(Engine::Network::Reachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(_console.Messages(Engine::LogType::Error),
              std::vector<std::string>{"tileshell: control: a line longer than 4096 bytes is skipped"});
}

}  // namespace
