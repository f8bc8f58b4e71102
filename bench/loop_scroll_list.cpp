// Scrolling a 10,000-entry recycling list by one screen (500 units) per
// frame: the items it re-renders per frame, the frame's cost and its heap
// allocations once warm, against a reference that renders every visible
// entry of the same view each frame with no recycling bookkeeping.
#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/ScrollRect.h"
#include "UIExtensions/LoopScrollList.h"
#include "tests/Support/AllocationCount.h"

namespace {

constexpr int Entries = 10000;
constexpr float View = 500, ItemHeight = 100;

struct Scene {
    Engine::Handle<Engine::ScrollRect> scroll;
    Engine::Handle<LoopScrollList> list;
    long renders = 0;

    Scene() {
        Engine::Application::ResetForTests();
        Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) { p.screen.width = 400, p.screen.height = 600; });
        auto canvas = Engine::GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
        auto rect = [&](const char* name, Engine::Vector2 size, Engine::Transform& parent) {
            auto object = Engine::GameObject::Create(name);
            object->transform().SetParent(&parent);
            auto r = object->AddComponent<Engine::RectTransform>();
            r->SetAnchorMin({0, 1}), r->SetAnchorMax({0, 1}), r->SetPivot({0, 1}), r->SetSizeDelta(size);
            return object;
        };
        auto view = rect("List", {300, View}, canvas->transform());
        auto content = rect("Content", {300, 0}, view->transform());
        scroll = view->AddComponent<Engine::ScrollRect>();
        scroll->SetContent(content->GetComponent<Engine::RectTransform>());
        auto item = rect("Item", {300, ItemHeight}, canvas->transform());
        item->SetActive(false);
        list = view->AddComponent<LoopScrollList>();
        list->onItemRender = [this](int index, Engine::Transform&) { renders += index >= 0; };
        list->SetItem(item);
        list->SetChildCount(Entries);
        Engine::Application::StepFrame(1.0f / 60);
    }
    ~Scene() { Engine::Application::ResetForTests(); }
};

void BM_LoopScrollListScreenPerFrame(benchmark::State& state) {
    Scene scene;
    const float bottom = Entries * ItemHeight - View;
    float y = 0;
    auto frame = [&] {
        y = y + View > bottom ? 0 : y + View;
        scene.scroll->SetContentAnchoredPosition({0, y});
    };
    for (int i = 0; i < 2 * Entries / 5; ++i) frame();  // warm: every name and buffer has been used
    const long rendersBefore = scene.renders;
    const long allocationsBefore = AllocationCounter::Now();
    for (auto _ : state) frame();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["items_rendered_per_frame"] = static_cast<double>(scene.renders - rendersBefore) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::Now() - allocationsBefore) / frames;
}
BENCHMARK(BM_LoopScrollListScreenPerFrame);

// The same view drawn without recycling: every visible entry's item found
// and rendered again each frame.
void BM_RenderVisibleEntriesReference(benchmark::State& state) {
    Scene scene;
    const std::vector<Engine::Handle<Engine::RectTransform>>& items = scene.list->Items();
    int first = 0;
    for (auto _ : state) {
        first = (first + 5) % (Entries - 6);
        for (int k = 0; k < 6; ++k) {
            Engine::RectTransform& item = *items[static_cast<size_t>(k)];
            item.SetAnchoredPosition({0, -ItemHeight * static_cast<float>(first + k)});
            scene.list->onItemRender(first + k, item.transform());
        }
        benchmark::DoNotOptimize(first);
    }
}
BENCHMARK(BM_RenderVisibleEntriesReference);

}  // namespace
