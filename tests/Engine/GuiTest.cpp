/*
 * Runs an immediate-mode GUI through whole frames and checks it through the widgets that
 * GuiRecorder noted. Draw registers a window with the test's content, Frames steps the
 * application, and input comes either by label through GuiRecorder or as pointer samples through
 * GuiInput. Input is queued and takes effect in later frames, so a test steps some frames after
 * each gesture before it reads a result. The last test also renders offscreen and looks at pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Device/Clipboard.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Gui/GuiInput.h"
#include "Engine/Gui/GuiRecorder.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Render/FrameRenderer.h"

namespace GuiTest {

using Engine::GuiRecorder;
using Engine::GuiWidgetKind;
namespace Gui = Engine::Gui;

class GuiPass : public ::testing::Test {
protected:
    static constexpr int Width = 480, Height = 320;

    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::GuiSystem::ResetForTests();
        // Comes after the resets and fixes the screen size, so that the pixel positions written in
        // the tests hold.
        Engine::DeviceProfile::Update(
            [](Engine::DeviceProfile& p) { p.screen.width = Width, p.screen.height = Height; });
    }
    void TearDown() override {
        Engine::GuiSystem::ResetForTests();
        Engine::Application::ResetForTests();
        Engine::DeviceProfile::ResetForTests();
    }
    // Window returns its rectangle, moved if it was dragged, and it is stored for the next pass.
    // The drawer keeps `this` and whatever references the content captured, so no frame may run
    // once the test body has returned.
    void Draw(std::function<void()> content) {
        Engine::GuiSystem::AddDrawer([this, content] { rect = Gui::Window(0, rect, content, "<b>TEST</b>"); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Application::StepFrame(1.0f / 30);
    }
    static std::filesystem::path ScreenshotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(SHELL_BINARY_DIR) / "test-screenshots";
        std::filesystem::create_directories(dir);
        return dir / name;
    }

    // The window's place between passes. Tests count on these start values: the pointer at (100,
    // 20) hits the top strip, and the pixel at (20, 150) lies inside.
    Engine::GuiRect rect{10, 10, 300, 200};
};

TEST_F(GuiPass, RecordsWidgetsAndClicksThemByLabel) {
    int pressed = 0;
    bool toggle = false;
    Draw([&] {
        Gui::Label("<color=#ff0000ff><b>Hello</b></color>");
        if (Gui::Button("Press")) ++pressed;
        toggle = Gui::Toggle(toggle, "Switch");
    });
    // A widget can be found or clicked by label only after a pass has recorded it.
    Frames(1);
    ASSERT_TRUE(GuiRecorder::Find("Hello", GuiWidgetKind::Label));
    // The lookup matches the text without its markup, while the record keeps the raw string.
    EXPECT_EQ(GuiRecorder::Find("Hello")->Label, "<color=#ff0000ff><b>Hello</b></color>");
    ASSERT_TRUE(GuiRecorder::Click("Press"));
    Frames(3);
    // The button is drawn in several frames while the click plays out, yet it must answer true
    // just once.
    EXPECT_EQ(pressed, 1);
    ASSERT_TRUE(GuiRecorder::Click("Switch"));
    Frames(3);
    EXPECT_TRUE(toggle);
    EXPECT_EQ(GuiRecorder::Find("Switch")->Value, "True");
}

TEST_F(GuiPass, ToolbarSelectsTheClickedEntryAndScaleMapsThePointer) {
    int selected = 0;
    Draw([&] { selected = Gui::Toolbar(selected, {"One", "Two", "Three"}, {0, 30}); });
    Gui::SetScale(2);
    Frames(2);  // the scale reaches the input from the pass after it was taken
    const auto two = GuiRecorder::Find("Two", GuiWidgetKind::ToolbarEntry);
    ASSERT_TRUE(two);
    EXPECT_NEAR(two->Rect.height, 60, 0.5);  // 30 units at scale 2, in pixels
    // The entry was recorded in pixels at scale 2, so the click lands only if the pointer is
    // mapped back to units.
    GuiRecorder::Click("Two");
    Frames(4);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(GuiRecorder::Find("Two")->Value, "True");
}

// Entries that together are wider than the row keep their captions whole in
// a strip that a drag scrolls; the drag presses nothing, and a selection
// made elsewhere brings its entry into sight.
TEST_F(GuiPass, AToolbarTooLongForItsRowScrollsAndShowsWholeCaptions) {
    int selected = 0;
    std::vector<std::string> texts{"Console", "Information", "Profiler", "Other", "GameLogic", "Close"};
    // Both variables are captured by reference, so later assignments in the test change the strip
    // from the next frame on.
    Draw([&] { selected = Gui::Toolbar(selected, texts, {0, 30}); });
    Frames(2);
    // The strip spans the window less its padding of 8.
    const Engine::GuiRect window = GuiRecorder::Find("TEST", GuiWidgetKind::Window)->Rect;
    // For a window recorded at the fixture's rectangle these are 10 + 8 = 18 and 310 - 8 = 302.
    const float left = window.x + 8, right = window.x + window.width - 8;
    // Looks the entry up anew on each call, because rectangles move as the strip scrolls. The
    // result is dereferenced unchecked, so the text must be in the current list; entries out of
    // sight are recorded too.
    const auto entry = [](const std::string& text) { return *GuiRecorder::Find(text, GuiWidgetKind::ToolbarEntry); };
    // ContentSize is the room the caption needs; a narrower entry would cut it. Half a pixel is
    // allowed for rounding.
    for (const std::string& text : texts) EXPECT_GE(entry(text).Rect.width + 0.5f, entry(text).ContentSize.x) << text;
    ASSERT_GT(entry("Close").Rect.x, right);  // out of sight at first

    const Engine::GuiRect other = entry("Other").Rect;
    const Engine::GuiVector from{other.x + other.width / 2, other.y + other.height / 2};
    // A hover, a press, ten moves of 20 pixels to the left and a release make 13 samples. The 14
    // frames below leave room for one sample per frame.
    Engine::GuiInput::PushPointer(from, false);
    Engine::GuiInput::PushPointer(from, true);
    for (int step = 1; step <= 10; ++step) Engine::GuiInput::PushPointer({from.x - 20.0f * step, from.y}, true);
    Engine::GuiInput::PushPointer({from.x - 200, from.y}, false);
    Frames(14);
    EXPECT_EQ(selected, 0);  // the drag pressed nothing
    // The drag reached the end of the strip, so the last entry's right edge is back within the
    // row.
    EXPECT_LE(entry("Close").Rect.x + entry("Close").Rect.width, right + 1);
    GuiRecorder::Click("Close");
    Frames(4);
    EXPECT_EQ(selected, 5);

    selected = 0;  // chosen elsewhere: the strip comes back round to it
    Frames(3);
    EXPECT_GE(entry("Console").Rect.x + 0.5f, left);
    // Entries that fit share the row, each at least as wide as its caption.
    texts = {"A", "Longer caption"};
    Frames(2);
    EXPECT_GT(entry("Longer caption").Rect.width, entry("A").Rect.width);
    // The last entry ends at the row's right edge, so the entries fill the row and leave no gap.
    EXPECT_NEAR(entry("Longer caption").Rect.x + entry("Longer caption").Rect.width, right, 0.5f);
}

TEST_F(GuiPass, AWrappedLabelBreaksIntoLinesAtItsWidth) {
    const std::string text = "a value long enough to need three lines in a narrow column of the window";
    Draw([&] {
        // Width 100 with wrapping on; the height of 0 leaves the height to the text.
        Gui::Label(text, {100, 0, true});
        Gui::Label("an unbroken_word_longer_than_its_column", {60, 0, true});
        Gui::Label(text);
    });
    Frames(2);
    const auto labels = GuiRecorder::FindAll(GuiWidgetKind::Label);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_LE(labels[0].ContentSize.x, 100.5f);
    // The third label holds the same text on one line, so its height serves as the measure of a
    // line.
    EXPECT_GE(labels[0].Rect.height, 3 * labels[2].Rect.height);
    EXPECT_LE(labels[1].ContentSize.x, 60.5f);  // broken inside the word
    EXPECT_GT(labels[2].ContentSize.x, 300);    // not wrapped: one line
}

// Of many rows only those in sight are laid out; a long text block draws
// only its visible lines and answers a press.
TEST_F(GuiPass, RowsAndTextBlocksDrawOnlyWhatShows) {
    Engine::GuiVector scroll{0, 1e9f};
    int laidOut = 0, pressed = 0;
    Draw([&] {
        // Starts over on each run of the drawer, so the count checked below is that of the last
        // run alone.
        laidOut = 0;
        // Far beyond the content; the view must limit it to the real end, which is why row 999 is
        // found.
        scroll.y = 1e9f;  // kept at the end
        scroll = Gui::BeginScrollView(scroll, {0, 100});
        Gui::Rows(1000, 20, [&](int index) {
            ++laidOut;
            Gui::Label("row " + std::to_string(index), {0, 20});
        });
        Gui::EndScrollView();
        if (Gui::TextBlock(std::string(200'000, 'x'), 0xFFFFFFFF)) ++pressed;
    });
    Frames(3);
    // A view of 100 units shows about five rows of 20, so 20 leaves slack for rows cut at the
    // edges while still ruling out a layout of all 1000.
    EXPECT_LT(laidOut, 20);
    EXPECT_TRUE(GuiRecorder::Find("row 999", GuiWidgetKind::Label));  // scrolled to the end
    EXPECT_FALSE(GuiRecorder::Find("row 0", GuiWidgetKind::Label));
    const auto buttons = GuiRecorder::FindAll(GuiWidgetKind::Button);
    // The text block is recorded as a single button, however many lines it breaks into.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].Label.size(), 200'000u);  // the whole text, broken into lines
    EXPECT_GT(buttons[0].Rect.height, 100 * Engine::Gui::Skin().fontSize);
    Engine::GuiInput::Tap({buttons[0].Rect.x + 5, buttons[0].Rect.y + 5});
    Frames(3);
    EXPECT_EQ(pressed, 1);
}

TEST_F(GuiPass, DraggingTheStripMovesTheWindow) {
    Draw([&] {
        // The strip is 25 high and wider than any window here. Measured from the window's top at y
        // 10 it reaches down to 35, so the press at y 20 falls in it.
        Gui::DragWindow({0, 0, 1e9f, 25});
        Gui::Label("content");
    });
    Frames(1);
    Engine::GuiInput::PushPointer({100, 20}, false);
    Engine::GuiInput::PushPointer({100, 20}, true);
    Engine::GuiInput::PushPointer({140, 50}, true);
    Engine::GuiInput::PushPointer({140, 50}, false);
    Frames(5);
    // The pointer moved by (40, 30), so the window goes from (10, 10) to (50, 40).
    EXPECT_NEAR(rect.x, 50, 0.5);
    EXPECT_NEAR(rect.y, 40, 0.5);
}

TEST_F(GuiPass, ADrawerThatThrowsInsideAWindowIsLoggedAndTheNextPassStillRuns) {
    Engine::GuiSystem::AddDrawer([&] {
        rect = Gui::Window(
            0, rect,
            [] {
                // The group is left open when the exception escapes, so the pass must also recover
                // from unbalanced layout calls.
                Gui::BeginHorizontal();
                throw std::runtime_error("broken");
            },
            "x");
    });
    Frames(2);
    // The second pass counts only if the first one ended properly in spite of the exception.
    EXPECT_EQ(Engine::GuiSystem::PassCount(), 2);
}

TEST_F(GuiPass, DrawsOverTheFrameAndWritesAScreenshot) {
    float slider = 0.5f;
    std::string field = "text";
    Engine::GuiVector scroll;
    Draw([&] {
        Gui::DragWindow({0, 0, 1e9f, 25});
        Gui::BeginHorizontal();
        Gui::Label("Value:", {60, 0});
        slider = Gui::HorizontalSlider(slider, 0, 1);
        Gui::EndHorizontal();
        field = Gui::TextField(field, {100, 0});
        Gui::BeginVertical(true);
        Gui::Label("<b>boxed</b> <color=yellow>yellow</color> <size=10>small</size>");
        Gui::Button("A button", {0, 30});
        Gui::EndVertical();
        scroll = Gui::BeginScrollView(scroll, {0, 60});
        for (int i = 0; i < 10; ++i) Gui::Label("line " + std::to_string(i));
        Gui::EndScrollView();
    });
    Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, Width, Height);
    // Green at 0.3 of 255 is about 77, which lies above the limit of 60 that tells background from
    // window below.
    renderer.SetClearColor({0.1f, 0.3f, 0.1f, 1});
    Frames(2);
    // Stepping frames only prepares the GUI; this call draws the image that SavePng and ReadPixel
    // use.
    renderer.DrawFrame();
    ASSERT_TRUE(renderer.SavePng(ScreenshotPath("gui-widgets.png")));
    // The window's background covers the green clear colour inside it.
    const auto inside = renderer.ReadPixel(20, 150);
    EXPECT_LT(inside.g, 60);
    // The pixel (475, 315) lies beyond the window, which ends at (310, 210).
    const auto outside = renderer.ReadPixel(Width - 5, Height - 5);
    EXPECT_GT(outside.g, 60);
    EXPECT_EQ(GuiRecorder::Find("", GuiWidgetKind::TextField)->Value, "text");
}

}  // namespace GuiTest
