#pragma once
// IDebuggerWindow: one window of the debugger's tree (see IDebuggerModule).
// Leaf windows belong to whoever made them (the overlay component, the game
// logic); the tree keeps a reference while they are registered.
//
// Main thread only.
#include <any>
#include <vector>

namespace RovuzoVurozarur {

class IDebuggerWindow {
public:
    virtual ~IDebuggerWindow() = default;

    // Once, right after registration, with the values the registering caller
    // passed through (possibly none).
    virtual void Initialize(const std::vector<std::any>& args) = 0;
    // When the window is unregistered or the tree shuts down.
    virtual void Shutdown() = 0;
    // The window has become the selected window of its group.
    virtual void OnEnter() = 0;
    // The window is about to stop being the selected window of its group.
    virtual void OnLeave() = 0;
    // Every frame while it is on the selected path and the debugger is active.
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) = 0;
    // Draws the content (immediate-mode GUI) while it is the selected leaf of
    // the shown overlay.
    virtual void OnDraw() = 0;
};

}  // namespace RovuzoVurozarur
