#pragma once
// Shows the frames of the running app: after every frame (at the end-of-frame
// stage) the UI is drawn into a window when one can be opened, and its mouse
// input is handed to the event system; headless, the frame is drawn with the
// software renderer off-screen only when a screenshot is due. A screenshot is
// the PNG of one frame (1 = the first); once it is written, or fails to be,
// the app quits unless a frame count was given (exit code 1 on failure).
// Closing the window quits the app.
#include <string>

namespace TileShell {

struct PresentOptions {
    bool window = false;
    std::string screenshotFile;  // empty: none
    int screenshotFrame = 1;
    bool quitAfterScreenshot = false;
};

// Throws Engine::Exception when the renderer cannot start.
void StartPresenting(const PresentOptions& options);

}  // namespace TileShell
