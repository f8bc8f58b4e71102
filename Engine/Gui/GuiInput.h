#pragma once
// The input the GUI reads in each pass: the pointer (mouse or the first
// touch), the wheel and typed text. The window feeds it from its events
// (GuiSystem.h); tests script it directly or through GuiRecorder::Click.
//
// Pointer states are queued and one is taken per pass, so a press and its
// release in the same frame still reach the GUI as two passes. Positions are
// screen pixels from the top left. Main thread only.
#include <string>

#include "Engine/Gui/GuiTypes.h"

namespace Engine {

class GuiInput {
public:
    // Queues a pointer at `position`, pressed or not.
    static void PushPointer(GuiVector position, bool down);
    // A press and its release at one point, over two passes.
    static void Tap(GuiVector position);
    static void AddWheel(float lines);
    static void AddText(const std::string& utf8);

    // Taken by the pass: the next queued pointer state, else the last one.
    struct Pointer {
        GuiVector Position{-1e6f, -1e6f};
        bool Down = false;
    };
    static Pointer TakePointer();
    static float TakeWheel();
    static std::string TakeText();
    static bool HasPending();
    static void ResetForTests();
};

}  // namespace Engine
