// The debugger's default layout on a portrait phone (1080 x 1920 at 440 dpi,
// a scale of 2.5, so the screen is 432 units wide): every caption shows
// whole, every widget lies within the window, and what the overlay stores
// stays within the settings sliders. The console, system, memory and
// settings windows are written under the build tree's test-screenshots/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Render/FrameRenderer.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/ConsoleWindow.h"
#include "tests/Framework/DebuggerFixture.h"

using namespace DebuggerTesting;

namespace {

class Portrait : public DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        renderer.emplace(Engine::FrameRenderer::Target::Offscreen, 1080, 1920);  // its fonts lay the text out
    }
    void TearDown() override {
        renderer.reset();
        DebuggerFixture::TearDown();
    }

    void Shoot(const std::string& name) {
        Frames(1);
        renderer->DrawFrame();
        const auto dir = std::filesystem::path(SHELL_BINARY_DIR) / "test-screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer->SavePng(dir / ("debugger-portrait-" + name + ".png")));
    }

    // What a person would find wrong on screen: a widget reaching past the
    // window's right edge, or a caption wider than its widget.
    static void ExpectEverythingFits(const std::string& window) {
        const auto frame = GuiRecorder::Find("<b>DEBUGGER</b>", GuiWidgetKind::Window);
        ASSERT_TRUE(frame) << window;
        const float right = frame->Rect.x + frame->Rect.width;
        EXPECT_LE(right, 1080.5f) << window;
        for (const auto& widget : GuiRecorder::LastFrame()) {
            if (widget.Kind == GuiWidgetKind::Window || widget.Kind == GuiWidgetKind::ScrollView) continue;
            const std::string what = window + ": " + widget.Label;
            // A toolbar too long for its row scrolls sideways.
            if (widget.Kind != GuiWidgetKind::ToolbarEntry) {
                EXPECT_LE(widget.Rect.x + widget.Rect.width, right + 0.5f) << what;
            }
            // The console's list lines show as far as the list reaches.
            const bool listLine =
                widget.Kind == GuiWidgetKind::Toggle && GuiRecorder::PlainText(widget.Label)[0] == '[';
            if (!listLine && (widget.Kind == GuiWidgetKind::ToolbarEntry || widget.Kind == GuiWidgetKind::Toggle ||
                              widget.Kind == GuiWidgetKind::Button)) {
                EXPECT_LE(widget.ContentSize.x, widget.Rect.width + 0.5f) << what;
            }
        }
    }

    void ExpectStoredSizesWithinTheSliders(Debugger& debugger) {
        const float scale = debugger.WindowScale();
        const Engine::GuiRect rect = debugger.WindowRect();
        EXPECT_GE(rect.width, 100);
        EXPECT_LE(rect.width, 1080 / scale - 20);
        EXPECT_LE(rect.height, 1920 / scale - 20);
        EXPECT_LE(Engine::Prefs::GetFloat("Debugger.Window.Width", 400), 1080 / scale - 20);
    }

    std::optional<Engine::FrameRenderer> renderer;
};

TEST_F(Portrait, TheDefaultLayoutFitsTheScreen) {
    Debugger& debugger = Start();
    for (int i = 0; i < 30; ++i) Engine::Console::Info("line " + std::to_string(i) + " of the console");
    Engine::Console::Write(Engine::LogType::Warning, "a warning");
    Engine::Console::Error("an error with a long message that goes on well past the width of the window");
    debugger.SetShowFullWindow(true);
    Frames(3);
    ASSERT_FLOAT_EQ(debugger.WindowScale(), 2.5f);
    for (const char* filter : {"Info (30)", "Warning (1)", "Error (1)", "Fatal (0)"})
        ASSERT_TRUE(GuiRecorder::Find(filter, GuiWidgetKind::Toggle)) << filter;
    ExpectEverythingFits("console");
    for (const auto& line : GuiRecorder::FindAll(GuiWidgetKind::Toggle))
        if (GuiRecorder::PlainText(line.Label).find("an error") != std::string::npos) Click(line.Label);
    Shoot("console");  // the error selected: its whole text below the list
    EXPECT_TRUE(GuiRecorder::Find("an error with a long message that goes on well past the width of the window",
                                  GuiWidgetKind::Button));
    Click("Fatal (0)");  // reachable
    EXPECT_FALSE(debugger.Console().FatalFilter());

    ASSERT_TRUE(debugger.SelectDebuggerWindow("Information/System"));
    Frames(2);
    ExpectEverythingFits("system");
    Shoot("system");

    ASSERT_TRUE(debugger.SelectDebuggerWindow("Profiler/Memory/Summary"));
    Frames(2);
    Click("Take Sample");
    ExpectEverythingFits("memory");
    Shoot("memory");

    ASSERT_TRUE(debugger.SelectDebuggerWindow("Other/Settings"));
    Frames(3);
    ExpectEverythingFits("settings");
    Shoot("settings");
    ExpectStoredSizesWithinTheSliders(debugger);
    debugger.SetWindowRect({10, 10, 2000, 5000});  // beyond the screen
    Frames(2);
    ExpectStoredSizesWithinTheSliders(debugger);
}

}  // namespace
