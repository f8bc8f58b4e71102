// How the console shows the log helper's rich-text markup on a terminal and
// elsewhere, and that a throwing listener is reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Console/RichText.h"
#include "Engine/Core/File.h"

namespace {

using Engine::Console;
namespace RichText = Engine::RichText;

// Standard ANSI sequences for bold and for clearing all styles. Because the reset also clears the
// colour, whatever is still open must be written again after it.
const std::string kBold = "\x1b[1m";
const std::string kReset = "\x1b[0m";

TEST(ConsoleRichText, MarkupIsRemovedForPlainOutput) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // A known tag is removed even if its colour name is unknown. Unknown tags, a closing tag with
    // nothing open and an unfinished tag are ordinary text and stay as written.
    for (const Case& c : {
             Case{"no markup", "no markup"},
             Case{"<color=#CFCFCF><b>[INFO] \u25BA </b></color> - <color=#CFCFCF>ready</color>",
                  "[INFO] \u25BA  - ready"},
             Case{"<color=red>a</color><i>b</i><size=20>c</size><color=\"#00FF18AA\">d</color>", "abcd"},
             Case{"<color=nosuch>kept colour</color>", "kept colour"},
             Case{"1 < 2 and <div> and </b> and <b", "1 < 2 and <div> and </b> and <b"},
             Case{"<b><color=yellow>nested</color></b>", "nested"},
         })
        EXPECT_EQ(RichText::ToPlain(c.text), c.plain) << c.text;
}

TEST(ConsoleRichText, MarkupBecomesAnsiStylesForATerminal) {
    EXPECT_EQ(RichText::ToAnsi("plain"), "plain");
    // Each change of style writes a reset and then the styles still open: opening gives reset and
    // bold, closing gives a reset alone.
    EXPECT_EQ(RichText::ToAnsi("<b>x</b>y"), kReset + kBold + "x" + kReset + "y");
    // The hex pairs become decimal numbers: FF, 94 and 00 give 255, 148 and 0.
    EXPECT_EQ(RichText::ToAnsi("<color=#FF9400>w</color>"), kReset + "\x1b[38;2;255;148;0m" + "w" + kReset);
    // Closing the inner tag goes back to the outer colour, still bold.
    EXPECT_EQ(RichText::ToAnsi("<b><color=red>r<color=lime>g</color>r</color></b>"),
              kReset + kBold + kReset + kBold + "\x1b[38;2;255;0;0m" + "r" + kReset + kBold + "\x1b[38;2;0;255;0m" +
                  "g" + kReset + kBold + "\x1b[38;2;255;0;0m" + "r" + kReset + kBold + kReset);
    EXPECT_EQ(RichText::ToAnsi("<b>left open"), kReset + kBold + "left open" + kReset)
        << "never bleeds into the next line";
    EXPECT_EQ(RichText::ToAnsi("a < b </i>"), "a < b </i>");
}

// Points a standard stream's descriptor at another one while it lives.
class Redirect {
public:
    // _saved duplicates _fd, so _fd must stay declared before it. The duplicate keeps the old
    // destination open while the descriptor points elsewhere.
    Redirect(FILE* stream, int target) : _stream(stream), _fd(fileno(stream)), _saved(dup(_fd)) {
        // Sends text that is already buffered to the old destination before the switch, or it
        // would land in the new one.
        std::fflush(_stream);
        dup2(target, _fd);
    }
    ~Redirect() {
        // The flush must come before the descriptor is switched back, or text still in the buffer
        // would miss the target.
        std::fflush(_stream);
        dup2(_saved, _fd);
        close(_saved);
    }

private:
    FILE* _stream;
    int _fd;
    int _saved;
};

// Gives each test an open file to redirect into. The process id in its name keeps test processes
// that run at the same time apart.
class ConsoleOutput : public ::testing::Test {
protected:
    void SetUp() override {
        _file = ::testing::TempDir() + "console-" + std::to_string(getpid()) + ".txt";
        _fd = open(_file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        ASSERT_GE(_fd, 0);
    }
    void TearDown() override {
        close(_fd);
        std::remove(_file.c_str());
    }
    std::string _file;
    int _fd = -1;
};

TEST_F(ConsoleOutput, AFileGetsThePlainTextAndTheCaptureTheLineAsWritten) {
    const std::string line = "<color=#00FF18><b>[Debug]</b></color> - <color=#00FF18>to a file</color>";
    Console::Capture capture;
    {
        // The inner block ends the redirection before the file is read, because the destructor's
        // flush guarantees that the text has arrived.
        Redirect out(stdout, _fd);
        Console::Info(line);
    }
    EXPECT_EQ(Engine::File::ReadFile(_file).value_or(""), "[Debug] - to a file\n");
    // The capture receives the line with its markup and without the added newline, so the
    // conversion belongs to the output and not to the message.
    ASSERT_EQ(capture.Messages(Engine::LogType::Log).size(), 1u);
    EXPECT_EQ(capture.Messages(Engine::LogType::Log)[0], line);
}

TEST_F(ConsoleOutput, ATerminalGetsAnsiStyles) {
    // Opens a pseudo-terminal, so that the console writes to a descriptor that really is a
    // terminal. Access must be granted and unlocked before the other end can be opened, and
    // O_NOCTTY keeps it from becoming the controlling terminal of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        Redirect out(stdout, terminal);
        Console::Info("<b>bold</b> on a terminal");
    }
    std::string shown;
    pollfd fd{master, POLLIN, 0};
    // One read may bring just a part of the line, so reading goes on until its last word has
    // arrived. The poll gives up after two seconds of silence, so the test cannot hang.
    while (shown.find("terminal") == std::string::npos && poll(&fd, 1, 2000) > 0) {
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<size_t>(n));
    }
    close(terminal);
    close(master);
    // A search and not a comparison, because a reset precedes the bold sequence and the terminal
    // may change the line ending.
    EXPECT_NE(shown.find(kBold + "bold" + kReset + " on a terminal"), std::string::npos) << shown;
}

TEST_F(ConsoleOutput, AListenerThatThrowsIsReportedOnStandardErrorAndTheOthersStillRun) {
    int throwing = Console::AddLogMessageCallback([](const std::string&, const std::string&, Engine::LogType) {
        throw std::runtime_error("the listener broke");
    });
    std::string heard;
    // The second listener proves that an exception from the first neither reaches the caller of
    // Info nor keeps the message from the others.
    int listening = Console::AddLogMessageCallback(
        [&heard](const std::string& message, const std::string&, Engine::LogType) { heard = message; });
    // Turns off the normal output. The report about the listener must still reach standard error.
    Console::SetEcho(false);
    {
        Redirect err(stderr, _fd);
        Console::Info("hello");
    }
    Console::SetEcho(true);
    Console::RemoveLogMessageCallback(throwing);
    // This listener holds a reference to a local string, so it has to be removed before the test
    // returns.
    Console::RemoveLogMessageCallback(listening);
    EXPECT_NE(Engine::File::ReadFile(_file).value_or("").find("the listener broke"), std::string::npos)
        << Engine::File::ReadFile(_file).value_or("");
    EXPECT_EQ(heard, "hello");
}

}  // namespace
