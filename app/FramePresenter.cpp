/*
 * Draws, captures and shows frames from a callback that posts itself to the end-of-frame stage
 * again, so the one post made by StartPresenting keeps it going. The options, the renderer and the
 * frame count sit in one heap object that is never deleted, which keeps the reference held by each
 * posted callback valid.
 */
#include "app/FramePresenter.h"

#include <memory>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/Screen.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Render/FrameRenderer.h"

namespace TileShell {
namespace {

struct Presenter {
    PresentOptions options;
    std::unique_ptr<Engine::FrameRenderer> renderer;
    int frame = 0;
};

void PresentFrame(Presenter& p) {
    // Counted before the comparison below, so the first call is frame 1 and a screenshotFrame of 3
    // matches on the third call alone.
    ++p.frame;
    const bool window = p.renderer->TargetKind() == Engine::FrameRenderer::Target::Window;
    const bool screenshotDue = !p.options.screenshotFile.empty() && p.frame == p.options.screenshotFrame;
    if (window && !p.renderer->PumpEvents()) Engine::Application::Quit(0);
    if (window || screenshotDue) p.renderer->DrawFrame();
    if (screenshotDue) {
        const bool saved = p.renderer->SavePng(p.options.screenshotFile);
        if (saved)
            Engine::Console::Info("tileshell: screenshot of frame " + std::to_string(p.frame) + " written to " +
                                  p.options.screenshotFile);
        // A failed save quits with code 1 even when quitAfterScreenshot is false; a successful one
        // quits only when it is set.
        if (!saved)
            Engine::Application::Quit(1);
        else if (p.options.quitAfterScreenshot)
            Engine::Application::Quit(0);
    }
    if (window) p.renderer->Present();
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [&p] { PresentFrame(p); });
}

}  // namespace

void StartPresenting(const PresentOptions& options) {
    if (!options.window && options.screenshotFile.empty()) return;  // headless: nothing to show
    auto* presenter = new Presenter{options, nullptr, 0};           // lives for the process, like the loop
    presenter->renderer = std::make_unique<Engine::FrameRenderer>(
        options.window ? Engine::FrameRenderer::Target::Window : Engine::FrameRenderer::Target::Offscreen,
        Engine::Screen::Width(), Engine::Screen::Height());
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [presenter] { PresentFrame(*presenter); });
}

}  // namespace TileShell
