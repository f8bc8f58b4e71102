/*
 * Checks the exact text and channel of log lines, when logging throws, and how TypeNamePair treats
 * an empty name or a missing type. The fixture's tests log through Log while a Capture member
 * collects console entries, then compare them with strings built from the prefixes below. The log
 * helper and the console echo are shared by the whole process, so TearDown puts both back even
 * after a test that removed the helper.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"
#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

using namespace RovuzoVurozarur;
using Engine::LogType;

namespace LogTest {
struct Key {};

// Counts how often it is turned into text.
struct Counted {
    // A pointer lets the const ToString count, and copies of the object made on the way to the
    // helper still add to the same int.
    int* conversions;
    std::string ToString() const {
        ++*conversions;
        return "counted";
    }
};
}  // namespace LogTest

namespace {

// These prefixes stop where the message starts. The closing tag is left to the expectations,
// because a debug line closes an extra color of its own.
const std::string kInfo = "<color=#CFCFCF><b>[INFO] \u25BA </b></color> - <color=#CFCFCF>";
const std::string kDebug = "<color=#CFCFCF><b>[Debug] \u25BA </b></color> - <color=#00FF18>";
const std::string kWarning = "<color=#FF9400><b>[WARNING] \u25BA </b></color> - <color=yellow>";
const std::string kError = "<color=red><b>[ERROR] \u25BA </b></color> - <color=red>";
const std::string kException = "<color=red><b>[EXCEPTION] \u25BA </b></color> - <color=red>";

class LogLines : public ::testing::Test {
protected:
    void SetUp() override { Engine::Console::SetEcho(false); }
    void TearDown() override {
        // One test sets the helper to null; without this line the tests after it would log
        // nothing.
        FrameworkLog::SetLogHelper(std::make_shared<DefaultLogHelper>());
        Engine::Console::SetEcho(true);
    }
    Engine::Console::Capture capture;
};

}  // namespace

TEST_F(LogLines, EachLevelWritesItsLineToItsChannel) {
    Log::Info("a");
    Log::Debug("a");
    Log::Warning("a");
    Log::Error("a");
    // Info and debug share this channel and appear in call order. The debug message sits in a gray
    // tag inside the outer one, hence two closing tags.
    EXPECT_EQ(capture.Messages(LogType::Log),
              (std::vector<std::string>{kInfo + "a</color>", kDebug + "<color=#888888>a</color></color>"}));
    EXPECT_EQ(capture.Messages(LogType::Warning), std::vector<std::string>{kWarning + "a</color>"});
    EXPECT_EQ(capture.Messages(LogType::Error), std::vector<std::string>{kError + "a</color>"});
}

TEST_F(LogLines, FormattedFormsFormatTheirArguments) {
    Log::Info("{0} x {1}", 5, "y");
    EXPECT_EQ(capture.Messages(LogType::Log), std::vector<std::string>{kInfo + "5 x y</color>"});
}

TEST_F(LogLines, FatalIsThrownAsTheBaseExceptionAndNotWritten) {
    try {
        Log::Fatal("x");
        FAIL() << "nothing thrown";
    } catch (const FrameworkException&) {
        // This handler has to stand before the one for Engine::Exception, which would otherwise
        // also take a FrameworkException and hide the wrong type.
        FAIL() << "a FrameworkException";
    } catch (const Engine::Exception& e) {
        EXPECT_EQ(e.Message(), kException + "x</color>");
    }
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(LogLines, AssertThrowsWithItsTextAndTheCallStack) {
    Log::Assert(true);
    try {
        Log::Assert(false, "oops");
        FAIL() << "nothing thrown";
    } catch (const Engine::Exception& e) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the message begins with this text. The label and the caller's text are joined without a
        // space.
        EXPECT_EQ(e.Message().rfind(kException + "Assert Failedoops\n", 0), 0u) << e.Message();
        // The right side is the message with no stack in it, so a longer one must carry something
        // between the newline and the closing tag.
        EXPECT_GT(e.Message().size(), (kException + "Assert Failedoops\n</color>").size());
    }
}

TEST_F(LogLines, WithoutAHelperNothingIsConvertedFormattedOrWritten) {
    FrameworkLog::SetLogHelper(nullptr);
    int conversions = 0;
    LogTest::Counted counted{&conversions};
    // The object is passed once as a format argument and once as the message itself; neither path
    // may call ToString when there is no helper.
    Log::Error("{0} x", counted);
    Log::Error(counted);
    Log::Fatal("no throw without a helper");
    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(LogLines, LinesFromManyThreadsComeOutWhole) {
    constexpr int kThreads = 4, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) Log::Info("thread {0} line {1}", t, i);
        });
    for (auto& thread : threads) thread.join();
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.insert(kInfo + "thread " + std::to_string(t) + " line " + std::to_string(i) + "</color>");
    std::vector<std::string> lines = capture.Messages(LogType::Log);
    // Sets ignore how the threads interleave, and a torn line would match no expected entry. The
    // size check below is needed too, since a set would hide a line written twice: 4 threads times
    // 300 lines gives 1200.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
    EXPECT_EQ(lines.size(), expected.size());
}

TEST(TypeNamePair, NoNameAndEmptyNameAreOneKey) {
    const Engine::Type* type = &Engine::TypeOf<LogTest::Key>();
    // A default string_view has a null data pointer while "" has a real one of length 0, so
    // comparing or hashing the pointer would split one key in two.
    TypeNamePair unnamed(type, std::string_view{});
    TypeNamePair empty(type, "");
    EXPECT_EQ(unnamed, empty);
    EXPECT_EQ(std::hash<TypeNamePair>()(unnamed), std::hash<TypeNamePair>()(empty));
    EXPECT_NE(unnamed, TypeNamePair(type, "main"));
    EXPECT_EQ(unnamed.ToString(), "LogTest.Key");
    EXPECT_EQ(TypeNamePair(type, "main").ToString(), "LogTest.Key.main");
}

TEST(TypeNamePair, AMissingTypeIsInvalid) {
    // The plus turns each lambda into a plain function pointer, giving both the one type that the
    // braced list needs.
    for (auto act : {+[] { TypeNamePair pair(nullptr, "x"); }, +[] { (void)TypeNamePair().ToString(); }}) {
        try {
            act();
            ADD_FAILURE() << "nothing thrown";
        } catch (const FrameworkException& e) {
            EXPECT_STREQ(e.what(), "Type is invalid.");
        }
    }
}
