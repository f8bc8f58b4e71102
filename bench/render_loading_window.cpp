// Drawing the loading window with the software renderer at 1080 x 1920, per
// frame, against a reference that clears and fills the same target with one
// rectangle per graphic (the least any renderer does). Reported per frame;
// ms / 16 is the share of a 60 fps frame. With "extra" 200 more images
// stand on the canvas.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneRuntime.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Image.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/UIDefine.h"

namespace {

constexpr int Width = 1080, Height = 1920;

// Both benchmarks set up the same scene through this function, so the reference takes its
// rectangle count from what the renderer draws.
void SetUpLoadingWindow(int extraImages) {
    Engine::Application::ResetForTests();
    Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) { p.screen.width = Width, p.screen.height = Height; });
    Engine::Resources::SetRoot(std::filesystem::path(SHELL_SOURCE_DIR) / "app/Resources");
    Launcher::LauncherMgr::ResetForTests();
    auto root = Engine::GameObject::Create("UIRoot");
    auto canvas = Engine::GameObject::Create("UICanvas");
    canvas->transform().SetParent(&root->transform());
    canvas->AddComponent<Engine::Canvas>();
    Launcher::LauncherMgr::Initialize();
    Launcher::LauncherMgr::RefreshVersion("1.0.0", "7");
    Launcher::LauncherMgr::UpdateUILabel("正在检查版本更新...");
    Engine::Application::StepFrame(1.0f / 60);
    Launcher::LauncherMgr::UpdateUIProgress(0.5f);
    for (int i = 0; i < extraImages; ++i) {
        auto object = Engine::GameObject::Create("Extra");
        object->transform().SetParent(&canvas->transform());
        auto image = object->AddComponent<Engine::Image>();
        // A grid of 20 columns, where integer division picks the row. The last of 200 images, i =
        // 199, sits in column 19 and row 9 at (1026, 1710) and ends at (1076, 1890), still inside
        // the target.
        image->SetRect({static_cast<float>(i % 20) * 54, static_cast<float>(i / 20) * 190, 50, 180});
        // Half transparent, so these images need blending and not a plain copy.
        image->SetColor({0.2f, 0.4f, 0.8f, 0.5f});
    }
}

int GraphicCount() {
    int count = 0;
    // The predicate returns false for every component, so the search never stops early and visits
    // all active ones, counting those derived from Graphic.
    Engine::Detail::SceneRuntime::FindActiveComponent([&](Engine::Component& c) {
        count += dynamic_cast<Engine::Graphic*>(&c) != nullptr;
        return false;
    });
    return count;
}

void BM_DrawLoadingWindow(benchmark::State& state) {
    SetUpLoadingWindow(static_cast<int>(state.range(0)));
    Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, Width, Height);
    // No StepFrame runs here, so only drawing is timed and the scene is not advanced between
    // frames.
    for (auto _ : state) renderer.DrawFrame();
    // Counted before the reset below, while the scene still stands.
    state.SetLabel(std::to_string(GraphicCount()) + " graphics");
    Engine::Application::ResetForTests();
}
BENCHMARK(BM_DrawLoadingWindow)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ReferenceFillRects(benchmark::State& state) {
    SetUpLoadingWindow(static_cast<int>(state.range(0)));
    const int rects = GraphicCount();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    // Without blend mode SDL would write the half-transparent colour straight over the target,
    // which is less work than mixing it.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        // Set again in each frame because the clear uses the current draw colour, which the
        // rectangles leave at their own blue.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < rects; ++i) {
            SDL_SetRenderDrawColor(renderer, 50, 100, 200, 128);
            const SDL_FRect r{static_cast<float>(i % 20) * 54, static_cast<float>(i / 20) * 190, 50, 180};
            SDL_RenderFillRectF(renderer, &r);
        }
        // SDL may queue draw commands; the flush makes their execution fall inside the timed
        // iteration.
        SDL_RenderFlush(renderer);
    }
    // The renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    Engine::Application::ResetForTests();
}
BENCHMARK(BM_ReferenceFillRects)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
