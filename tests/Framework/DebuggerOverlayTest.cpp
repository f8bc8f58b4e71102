// The debugger overlay through the GUI recorder: the FPS button, the full
// window's toolbar tree, the console's queue, filters and counts, copying a
// value, and the game-logic debug buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/Clipboard.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Gui/GuiInput.h"
#include "Engine/Gui/GuiRecorder.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ConsoleWindow.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/GameLogicDebugHelper.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/GameLogicDebugWindow.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ScrollableDebuggerWindowBase.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerModule.h"

using namespace RovuzoVurozarur;
using Engine::GuiRecorder;
using Engine::GuiWidgetKind;

namespace {

// Tests write log lines, press widgets by their text and read the result from GuiRecorder, the
// clipboard or the debugger itself. Input and log lines take effect as frames run, so most steps
// are followed by Frames, and Click brings its own. The debug buttons are registered statically
// and not on a Debugger, which is why the fixture clears them apart from the other resets.
class Overlay : public ::testing::Test {
protected:
    static constexpr int Width = 1080, Height = 1920;

    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::GuiSystem::ResetForTests();
        Engine::Prefs::ResetForTests();
        Engine::Console::SetEcho(false);
        Engine::DeviceProfile::Update(
            [](Engine::DeviceProfile& p) { p.screen.width = Width, p.screen.height = Height, p.screen.dpi = 440; });
        Debugger::ClearAllGameLogicDebugButtons();
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        ModuleSystem::Shutdown();
        Engine::GuiSystem::ResetForTests();
        Engine::Prefs::ResetForTests();
        Engine::DeviceProfile::ResetForTests();
        // Registered actions may hold references to locals of the test that has just ended, so
        // they must be gone before another overlay can run them.
        Debugger::ClearAllGameLogicDebugButtons();
        Engine::Console::SetEcho(true);
    }
    Debugger& Start() {
        auto object = Engine::GameObject::Create("overlay");
        auto debugger = object->AddComponent<Debugger>();
        // Adding the component renames the object at once, before a frame has run.
        EXPECT_EQ(object->Name(), "[Debugger]");
        Frames(1);
        return *debugger;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The application steps before the modules. The step of 1/30 s is what the button
            // later shows as "FPS: 30.00".
            Engine::Application::StepFrame(1.0f / 30);
            ModuleSystem::Update(1.0f / 30, 1.0f / 30);
        }
    }
    void Click(const std::string& label) {
        ASSERT_TRUE(GuiRecorder::Click(label)) << label;
        Frames(4);
    }
    // A finger drags the toolbar entry `label` sideways by `dx` pixels.
    void DragToolbar(const std::string& label, float dx) {
        const auto entry = GuiRecorder::Find(label, GuiWidgetKind::ToolbarEntry);
        ASSERT_TRUE(entry) << label;
        const Engine::GuiVector from{entry->Rect.x + entry->Rect.width / 2, entry->Rect.y + entry->Rect.height / 2};
        // The pointer is first placed over the entry while up, so that the press begins there and
        // not as a jump from its last position.
        Engine::GuiInput::PushPointer(from, false);
        Engine::GuiInput::PushPointer(from, true);
        // Ten equal moves with the finger down: for dx = -400 each adds -40 and the tenth ends at
        // the full distance, where the finger is lifted.
        for (int step = 1; step <= 10; ++step) Engine::GuiInput::PushPointer({from.x + dx * step / 10, from.y}, true);
        Engine::GuiInput::PushPointer({from.x + dx, from.y}, false);
        // Thirteen pointer events were queued: one hover, one press, ten moves and one release.
        // Fourteen frames leave one more than one frame per event.
        Frames(14);
    }
    // The pictures are written for a person to look at and are not compared. Creating the
    // directory again when it exists does no harm.
    static std::filesystem::path ScreenshotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(SHELL_BINARY_DIR) / "test-screenshots";
        std::filesystem::create_directories(dir);
        return dir / name;
    }
};

TEST(DebuggerWindowScale, FollowsTheScreen) {
    struct Case {
        float w, h, dpi, scale;
    };
    // A dpi of 0 still gives 1.2, so the scale cannot simply be proportional to the density. The
    // expected values are floats, hence the small tolerance.
    for (const Case& c : {Case{1080, 1920, 440, 2.5f}, Case{768, 1536, 96, 1.4f}, Case{720, 1280, 0, 1.2f},
                          Case{480, 800, 240, 1.8f}, Case{1920, 1080, 96, 1.2f}})
        EXPECT_NEAR(Debugger::ComputeWindowScale(c.w, c.h, c.dpi), c.scale, 1e-4) << c.w << "x" << c.h;
}

TEST(DebuggerByteLength, UsesTheSmallestUnitTheCountStaysUnder) {
    using Base = Debugger::ScrollableDebuggerWindowBase;
    EXPECT_EQ(Base::GetByteLengthString(0), "0 Bytes");
    EXPECT_EQ(Base::GetByteLengthString(1023), "1023 Bytes");
    // The limit belongs to the larger unit: 1023 is still bytes, 1024 is 1.00 KB, and 1536 / 1024
    // gives 1.50.
    EXPECT_EQ(Base::GetByteLengthString(1024), "1.00 KB");
    EXPECT_EQ(Base::GetByteLengthString(1536), "1.50 KB");
    EXPECT_EQ(Base::GetByteLengthString(1048576), "1.00 MB");
    // A negative count is below the first limit and so stays in bytes.
    EXPECT_EQ(Base::GetByteLengthString(-5), "-5 Bytes");
}

TEST_F(Overlay, TheFpsButtonTurnsRedAfterAnErrorLineAndOpensTheToolbarTree) {
    Debugger& debugger = Start();
    Frames(2);
    auto button = GuiRecorder::Find("<color=#ffffffff><b>FPS: 30.00</b></color>", GuiWidgetKind::Button);
    ASSERT_TRUE(button);
    {
        // The renderer exists only for this block, and a frame is run after it is made and before
        // it draws.
        Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, Width, Height);
        Frames(1);
        renderer.DrawFrame();
        renderer.SavePng(ScreenshotPath("debugger-button.png"));
    }
    // The warning comes first and the error after it, and the button takes the error's red.
    Engine::Console::Write(Engine::LogType::Warning, "careful");
    Engine::Console::Error("broken");
    Frames(1);
    ASSERT_TRUE(GuiRecorder::Find("<color=#ff0000ff><b>FPS: 30.00</b></color>", GuiWidgetKind::Button));

    // Click finds the button by its text without the colour and bold tags, whereas the Find calls
    // above spell out the whole label.
    Click("FPS: 30.00");
    EXPECT_TRUE(debugger.ShowFullWindow());
    for (const char* entry : {"Console", "Information", "Profiler", "Other", "GameLogic", "Close"})
        EXPECT_TRUE(GuiRecorder::Find(entry, GuiWidgetKind::ToolbarEntry)) << entry;
    Click("Information");
    for (const char* entry : {"System", "Environment", "Screen", "Graphics", "Input", "Other"})
        EXPECT_TRUE(GuiRecorder::Find(entry, GuiWidgetKind::ToolbarEntry)) << entry;
    Click("Input");
    Click("Touch");
    EXPECT_TRUE(GuiRecorder::Find("<b>Input Touch Information</b>", GuiWidgetKind::Label));
    // The drag begins on the Profiler entry, so if its release counted as a tap, Profiler would
    // replace the Touch window and the next check would fail.
    DragToolbar("Profiler", -400);  // the root toolbar is longer than the portrait window
    EXPECT_TRUE(GuiRecorder::Find("<b>Input Touch Information</b>", GuiWidgetKind::Label));  // nothing pressed
    Click("Close");
    EXPECT_FALSE(debugger.ShowFullWindow());
    Click("FPS: 30.00");  // the same selection again
    EXPECT_TRUE(GuiRecorder::Find("<b>Input Touch Information</b>", GuiWidgetKind::Label));
}

TEST_F(Overlay, TheFullWindowSwitchesTheUiInputOffWhileShown) {
    auto root = Engine::GameObject::Create("UIRoot");
    auto events = Engine::GameObject::Create("EventSystem");
    // The event object hangs below UIRoot, and both exist before the debugger starts.
    events->transform().SetParent(&root->transform());
    Debugger& debugger = Start();
    debugger.SetShowFullWindow(true);
    // No frame runs between the setter and the check: the switch is made inside SetShowFullWindow.
    // ActiveSelf reads the object's own flag, not that of its parent.
    EXPECT_FALSE(events->ActiveSelf());
    debugger.SetShowFullWindow(false);
    EXPECT_TRUE(events->ActiveSelf());
}

TEST_F(Overlay, ConsoleCountsFiltersAndKeepsTheNewestHundred) {
    Debugger& debugger = Start();
    auto& console = debugger.Console();
    // With the assert below this makes 102 lines for a console that keeps 100, so messages 1 and 2
    // drop out and message 3 is the oldest left.
    for (int i = 1; i <= 101; ++i) Engine::Console::Info("message " + std::to_string(i));
    Engine::Console::Write(Engine::LogType::Assert, "asserted");
    std::vector<LogNode> logs;
    // No frame has run since the lines were written, so asking for the recent logs has to take in
    // the waiting ones as well.
    debugger.GetRecentLogs(&logs);
    ASSERT_EQ(logs.size(), 100u);
    EXPECT_EQ(logs.front().LogMessage(), "message 3");
    // An assert is stored as an error; the Error counter further down therefore shows 1.
    EXPECT_EQ(logs.back().LogType(), Engine::LogType::Error);
    debugger.GetRecentLogs(&logs, 2);
    ASSERT_EQ(logs.size(), 2u);
    // The second call replaces the vector's contents. Of the two newest lines the older comes
    // first: message 101, then the assert.
    EXPECT_EQ(logs[0].LogMessage(), "message 101");

    debugger.SetShowFullWindow(true);
    debugger.SetWindowScale(1.5f);  // room for the whole filter row
    debugger.SetWindowRect({10, 10, 700, 1200});
    Frames(3);
    // Dropped lines leave the count too: 101 messages less the 2 that fell out make 99.
    EXPECT_TRUE(GuiRecorder::Find("Info (99)", GuiWidgetKind::Toggle));
    EXPECT_TRUE(GuiRecorder::Find("Error (1)", GuiWidgetKind::Toggle));
    {
        Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, Width, Height);
        Frames(2);
        renderer.DrawFrame();
        renderer.SavePng(ScreenshotPath("debugger-console.png"));
    }
    Click("Info (99)");
    EXPECT_FALSE(console.InfoFilter());
    Frames(1);
    // The default given here is 1, so a 0 can only come from a stored value and not from a missing
    // key.
    EXPECT_EQ(Engine::Prefs::GetInt("Debugger.Console.InfoFilter", 1), 0);
    int lines = 0;
    // A console line carries a prefix ending in "]" before its message, so "] message" picks out
    // the info lines and not the filter toggles. Each match adds 1.
    for (const auto& toggle : GuiRecorder::FindAll(GuiWidgetKind::Toggle))
        lines += GuiRecorder::PlainText(toggle.Label).find("] message") != std::string::npos;
    EXPECT_EQ(lines, 0);

    const int inUse = [] {
        for (const auto& info : MemoryPool::GetAllMemoryPoolInfos())
            if (info.Type()->Name() == "LogNode") return info.UsingMemoryCount();
        // Without a LogNode pool the result is -1, which the next check reports as a failure
        // instead of passing by chance.
        return -1;
    }();
    // The filter only hides lines: all 100 nodes are still held while the info lines are out of
    // sight. The nodes of the two dropped lines are no longer in use.
    EXPECT_EQ(inUse, 100);
    // Clear must give each node back to the pool; a node it forgot would keep the count above 0.
    console.Clear();
    for (const auto& info : MemoryPool::GetAllMemoryPoolInfos()) {
        if (info.Type()->Name() == "LogNode") {
            EXPECT_EQ(info.UsingMemoryCount(), 0);
        }
    }
}

TEST_F(Overlay, ConsoleLinesFromOtherThreadsArriveOnTheMainThreadAndTagsAreEscaped) {
    Debugger& debugger = Start();
    // The thread is joined before the frame runs, so its line is certain to be waiting and the
    // test does not depend on timing.
    std::thread([] { Engine::Console::Info("from a <b>worker</b>"); }).join();
    Frames(1);
    std::vector<LogNode> logs;
    debugger.GetRecentLogs(&logs);
    ASSERT_FALSE(logs.empty());
    // The stored message keeps its tags as written. Only the string built for display is escaped,
    // and removing the markup from that string brings the same tags back as text.
    EXPECT_EQ(logs.back().LogMessage(), "from a <b>worker</b>");
    const std::string line = debugger.Console().GetLogString(logs.back());
    EXPECT_NE(GuiRecorder::PlainText(line).find("from a <b>worker</b>"), std::string::npos);
}

// A long message shows in the list as an excerpt of its first line; the
// detail view, the copy, GetLogString and GetRecentLogs keep all of it.
TEST_F(Overlay, TheListShowsAnExcerptOfALongLineAndEverythingElseTheWholeText) {
    Debugger& debugger = Start();
    // The first line is far longer than an excerpt and a second line follows, so both ways of
    // shortening are exercised by one message.
    std::string message(5000, 'x');
    message.append("\nsecond line");
    Engine::Console::Info(message);
    debugger.SetShowFullWindow(true);
    Frames(3);
    std::optional<Engine::GuiWidget> line;
    for (const auto& toggle : GuiRecorder::FindAll(GuiWidgetKind::Toggle))
        if (toggle.Label.find("xxx") != std::string::npos) line = toggle;
    ASSERT_TRUE(line);
    const std::string shown = GuiRecorder::PlainText(line->Label);
    std::string excerpt(Debugger::ConsoleWindow::ExcerptLength, 'x');
    excerpt.append("\u2026");
    // Together with the next check this fixes the length exactly: ExcerptLength characters and the
    // ellipsis are there, and one more x in a row is not.
    EXPECT_NE(shown.find(excerpt), std::string::npos);
    EXPECT_EQ(shown.find(std::string(Debugger::ConsoleWindow::ExcerptLength + 1, 'x')), std::string::npos);
    EXPECT_EQ(shown.find("second line"), std::string::npos);

    std::vector<LogNode> logs;
    debugger.GetRecentLogs(&logs, 1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].LogMessage(), message);
    EXPECT_NE(debugger.Console().GetLogString(logs[0]).find(message), std::string::npos);

    // The label is passed with its markup here, and pressing the line selects it for the detail
    // view.
    Click(line->Label);
    const auto detail = GuiRecorder::Find(message, GuiWidgetKind::Button);  // the detail view holds all of it
    ASSERT_TRUE(detail);
    Engine::GuiInput::PushPointer({detail->Rect.x + 10, detail->Rect.y + 10}, false);
    Engine::GuiInput::Tap({detail->Rect.x + 10, detail->Rect.y + 10});  // its first line, in sight
    Frames(4);
    // The copy is the whole message followed by two line breaks. The append changes message
    // itself, so nothing after this may compare against the old text.
    EXPECT_EQ(Engine::Clipboard::Text(), message.append("\n\n"));
}

TEST_F(Overlay, TappingAValueCopiesExactlyThatText) {
    Debugger& debugger = Start();
    debugger.SetShowFullWindow(true);
    ASSERT_TRUE(debugger.SelectDebuggerWindow("Information/Other/Time"));
    Frames(2);
    const auto row = GuiRecorder::Find("Time Scale", GuiWidgetKind::Label);
    ASSERT_TRUE(row);
    // The value is the button beside its title.
    std::optional<Engine::GuiWidget> value;
    // The row counts as the same when y differs by less than 2, and the button must lie to the
    // right of the title.
    for (const auto& button : GuiRecorder::FindAll(GuiWidgetKind::Button))
        if (std::abs(button.Rect.y - row->Rect.y) < 2 && button.Rect.x > row->Rect.x) value = button;
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Label, "1 [Normal]");
    Click(value->Label);
    // Only the value is copied, without its title and without markup.
    EXPECT_EQ(Engine::Clipboard::Text(), "1 [Normal]");
}

TEST_F(Overlay, DebugButtonsRunTheirActionsAndMayRegisterFromInsideOne) {
    Debugger& debugger = Start();
    int clicks = 0, value = 0;
    // An empty name is refused by the return value, not by an exception.
    EXPECT_FALSE(GameLogicDebugHelper::RegisterButton("", [] {}));
    ASSERT_TRUE(GameLogicDebugHelper::RegisterButton("Add Coins", [&] {
        // The actions hold clicks and value by reference; both live until the test ends, and
        // TearDown drops the actions afterwards.
        ++clicks;
        GameLogicDebugHelper::RegisterButton("Added", [] {});  // from inside the action: no deadlock
    }));
    ASSERT_TRUE(GameLogicDebugHelper::RegisterButtonWithInt("Set Level", [&](int v) { value = v; }));
    ASSERT_TRUE(GameLogicDebugHelper::RegisterButton("Throws", [] { throw std::runtime_error("bad"); }));
    ASSERT_TRUE(GameLogicDebugHelper::RegisterButton("Throws an int", [] { throw 7; }));
    debugger.SetShowFullWindow(true);
    ASSERT_TRUE(debugger.SelectDebuggerWindow("GameLogic/Debug"));
    Frames(2);
    // The number field has no label, so it is found by the empty one. It starts at "0", and that
    // number is what Set Level hands to its action.
    EXPECT_EQ(GuiRecorder::Find("", GuiWidgetKind::TextField)->Value, "0");
    Click("Add Coins");
    EXPECT_EQ(clicks, 1);
    // A button registered while the list is being worked through appears within the frames that
    // Click runs.
    EXPECT_TRUE(GuiRecorder::Find("Added", GuiWidgetKind::Button));
    Click("Set Level");
    EXPECT_EQ(value, 0);
    // Capturing starts just before the failing buttons are pressed and lasts to the end of the
    // test, so both messages land in it.
    Engine::Console::Capture capture;
    Click("Throws");
    EXPECT_TRUE(capture.Contains("Error executing debug button 'Throws': bad"));
    EXPECT_TRUE(GuiRecorder::Find("Added", GuiWidgetKind::Button));  // the buttons below still draw
    Click("Throws an int");                                          // not an exception class: caught all the same
    // A thrown int has no text to report, so the message says "unknown exception" in its place.
    EXPECT_TRUE(capture.Contains("Error executing debug button 'Throws an int': unknown exception"));
    EXPECT_TRUE(GuiRecorder::Find("Added", GuiWidgetKind::Button));
}

}  // namespace
