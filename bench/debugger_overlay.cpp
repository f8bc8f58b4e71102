// The debug overlay's cost per frame: one frame stepped and drawn off-screen
// with the console window open over 100 lines, against the same frame
// without the overlay (the reference). The difference is what the overlay
// adds to a 16 ms frame. Two more runs put one line of 1 MB among the 100,
// in the list and then selected, in the detail view: the console draws only
// what shows of it, so these stay near the run with short lines.
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Gui/GuiRecorder.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"

namespace {

constexpr int Width = 1080, Height = 1920;

enum class LongLine { None, Listed, Selected };

void Prepare(bool overlay, LongLine longLine = LongLine::None) {
    Engine::Application::ResetForTests();
    RovuzoVurozarur::ModuleSystem::Shutdown();
    Engine::GuiSystem::ResetForTests();
    Engine::Console::SetEcho(false);
    Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) { p.screen.width = Width, p.screen.height = Height; });
    if (!overlay) return;
    auto debugger = Engine::GameObject::Create("overlay")->AddComponent<RovuzoVurozarur::Debugger>();
    Engine::Application::StepFrame(1.0f / 60);
    for (int i = 0; i < 100; ++i) {
        if (longLine != LongLine::None && i == 99)
            Engine::Console::Info(std::string(1 << 20, 'x'));
        else
            Engine::Console::Info("line " + std::to_string(i) + " of the console's queue");
    }
    debugger->SetShowFullWindow(true);  // the console is the selected window
    if (longLine != LongLine::Selected) return;
    for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(1.0f / 60);
    for (const auto& line : Engine::GuiRecorder::FindAll(Engine::GuiWidgetKind::Toggle))
        if (line.Label.find("xxxx") != std::string::npos) Engine::GuiRecorder::Click(line.Label);
    for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(1.0f / 60);
}

void Frame(benchmark::State& state, bool overlay, LongLine longLine = LongLine::None) {
    Prepare(overlay, longLine);
    Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, Width, Height);
    for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(1.0f / 60);  // warm caches and layout
    for (auto _ : state) {
        Engine::Application::StepFrame(1.0f / 60);
        RovuzoVurozarur::ModuleSystem::Update(1.0f / 60, 1.0f / 60);
        renderer.DrawFrame();
    }
    Engine::Application::ResetForTests();
    RovuzoVurozarur::ModuleSystem::Shutdown();
    Engine::GuiSystem::ResetForTests();
}

void BM_FrameWithoutOverlay(benchmark::State& state) { Frame(state, false); }
void BM_FrameWithConsoleOpen(benchmark::State& state) { Frame(state, true); }
void BM_FrameWithA1MbLineListed(benchmark::State& state) { Frame(state, true, LongLine::Listed); }
void BM_FrameWithA1MbLineSelected(benchmark::State& state) { Frame(state, true, LongLine::Selected); }

BENCHMARK(BM_FrameWithoutOverlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithConsoleOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithA1MbLineListed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithA1MbLineSelected)->Unit(benchmark::kMicrosecond);

}  // namespace
