#pragma once
// The immediate-mode GUI's frame: once per frame, after late update, the
// application runs one GUI pass in which every registered drawer lays out its
// widgets (Gui.h); the frame renderer then draws the pass over the scenes
// (GuiOverlay.cpp, through SDL's geometry call, headless too).
//
// The pass reads the queued input (GuiInput.h) and the screen's size; its
// clipboard is the platform's (Engine/Device/Clipboard.h). In a window the
// overlay takes the mouse, wheel and text events it is over, so a press on
// the GUI does not also reach the UI below.
//
// A drawer that throws is logged to the console and the pass goes on with
// the next one. Main thread only.
#include <functional>

namespace Engine {

class GuiSystem {
public:
    // Drawers run in registration order; the id is for RemoveDrawer.
    static int AddDrawer(std::function<void()> onGui);
    static void RemoveDrawer(int id);
    static int DrawerCount();

    // One pass of `deltaSeconds`; nothing happens without a drawer.
    static void RunPass(float deltaSeconds);
    // Passes run so far.
    static int PassCount();
    // Whether the last pass had a GUI window under the pointer.
    static bool WantsPointer();

    // Drops the drawers, the context and the recorded widgets. Tests only.
    static void ResetForTests();
};

}  // namespace Engine
