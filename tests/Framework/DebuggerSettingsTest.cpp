// The overlay's frame-rate counter, and the settings window that restores
// and stores the overlay's layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/FpsCounter.h"
#include "tests/Framework/DebuggerFixture.h"
#include "tests/Support/ScratchDir.h"

using namespace DebuggerTesting;
using RovuzoVurozarur::FpsCounter;

namespace {

// The first update yields a value at once: one frame in 0.1 s is 10. The next value is due before
// a further 0.5 s has passed, since the first frame's 0.1 s already counts towards the interval:
// 0.39 s is too short and 0.42 s is enough. The average still covers just the frames since the
// last value, 14 frames in 0.42 s or about 33.3.
TEST(FpsCounter, CountsFramesOverEachIntervalOfUnscaledTime) {
    FpsCounter counter(0.5f);
    counter.Update(1.0f, 0.1f);  // the first value comes after the first frame
    EXPECT_NEAR(counter.CurrentFps(), 10, 1e-3);
    for (int frame = 0; frame < 13; ++frame) counter.Update(0.0f, 0.03f);  // scaled time plays no part
    EXPECT_NEAR(counter.CurrentFps(), 10, 1e-3);                           // 0.39 s: not yet the interval
    counter.Update(0.0f, 0.03f);
    EXPECT_NEAR(counter.CurrentFps(), 14 / 0.42f, 1e-2);
    counter.Reset();
    EXPECT_EQ(counter.CurrentFps(), 0);
}

// An interval of 0 or less is logged as an error and leaves the interval at 0, where each update
// gives 1 divided by its own time: 0.1 s gives 10 and 0.25 s gives 4. A refused setter call
// changes neither interval nor value, while an accepted one also puts the value back to 0.
TEST(FpsCounter, ANonPositiveIntervalIsRefused) {
    Engine::Console::Capture console;
    FpsCounter counter(0);
    EXPECT_TRUE(console.Contains("Update interval is invalid.", Engine::LogType::Error));
    counter.Update(0, 0.1f);  // every step computes a value
    EXPECT_NEAR(counter.CurrentFps(), 10, 1e-3);
    counter.Update(0, 0.25f);
    EXPECT_NEAR(counter.CurrentFps(), 4, 1e-3);
    // Cleared so that the message found next must come from the setter and not from the
    // constructor.
    console.Clear();
    counter.SetUpdateInterval(-1);
    EXPECT_TRUE(console.Contains("Update interval is invalid.", Engine::LogType::Error));
    EXPECT_EQ(counter.UpdateInterval(), 0);
    EXPECT_NEAR(counter.CurrentFps(), 4, 1e-3);
    counter.SetUpdateInterval(1);
    EXPECT_EQ(counter.UpdateInterval(), 1);
    EXPECT_EQ(counter.CurrentFps(), 0);
}

class Settings : public DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        Engine::Prefs::Open(scratch / "prefs.db");
    }
    // The preferences as the next start reads them.
    void Reopen() {
        // The store is reset before the same file is opened again, so the values read afterwards
        // are those that had been flushed.
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(scratch / "prefs.db");
    }
    TestSupport::ScratchDir scratch{"debugger-settings"};
};

// Fields without a stored value keep their defaults: Y stays 10 and the height 540 beside the
// stored X of 50 and width of 300. The stored scale of 3.0 is not used; the computed 2.5 replaces
// it in the store too.
TEST_F(Settings, TheStoredLayoutComesBackAndTheScaleIsComputedAtEveryStart) {
    Engine::Prefs::SetFloat("Debugger.Icon.X", 30);
    Engine::Prefs::SetFloat("Debugger.Icon.Y", 40);
    Engine::Prefs::SetFloat("Debugger.Window.X", 50);
    Engine::Prefs::SetFloat("Debugger.Window.Width", 300);
    Engine::Prefs::SetFloat("Debugger.Window.Scale", 3.0f);
    Debugger& debugger = Start();
    EXPECT_EQ(debugger.IconRect(), (Engine::GuiRect{30, 40, 60, 60}));
    EXPECT_EQ(debugger.WindowRect(), (Engine::GuiRect{50, 10, 300, 540}));
    EXPECT_FLOAT_EQ(debugger.WindowScale(), 2.5f);
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("Debugger.Window.Scale", 0), 2.5f);
}

TEST_F(Settings, ChangesAreStoredOnlyWhileTheSettingsAreOnTheSelectedPathAndFlushedOnLeaving) {
    Debugger& debugger = Start();
    debugger.SetShowFullWindow(true);
    debugger.SetWindowRect({20, 30, 380, 500});
    Frames(3);
    // The fallback equals the default X, so 10 means that the move to 20 has not been stored.
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("Debugger.Window.X", 10), 10);  // the console is selected

    ASSERT_TRUE(debugger.SelectDebuggerWindow("Other/Settings"));
    Frames(2);
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("Debugger.Window.X", 10), 20);
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("Debugger.Window.Y", 10), 30);
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("Debugger.Window.Width", 400), 380);

    Click("+");  // the first row: the width, one unit more
    EXPECT_FLOAT_EQ(debugger.WindowRect().width, 381);
    Click("1.0x");
    EXPECT_FLOAT_EQ(debugger.WindowScale(), 1.0f);
    Click("Reset Layout");
    EXPECT_EQ(debugger.WindowRect(), Debugger::DefaultWindowRect);
    EXPECT_FLOAT_EQ(debugger.WindowScale(), Debugger::DefaultWindowScale);
    // A frame runs while the settings are still selected, the only time at which changes are
    // stored.
    Frames(1);
    Click("Console");  // leaving the settings flushes the store
    Reopen();
    // With a fallback of 0, the 400 and 1.5 can come only from the reopened file.
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("Debugger.Window.Width", 0), 400);
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("Debugger.Window.Scale", 0), 1.5f);
}

}  // namespace
