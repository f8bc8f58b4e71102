// Recording one generated event (TrackAdInterImpression, routed to the
// backend queue only) through the catalogue and the analytics service's
// routing into the queue, with its share of the frame's drain and
// write-ahead, against building and encoding the same GameEventItem alone
// (BITracking::CreateEventEnvelope and SerializeToString).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingImpl.h"

namespace {

namespace Core = DadodeZOZ::Core;
namespace Tracking = DadodeZOZ::Tracking;

constexpr int EventsPerFrame = 8;

const Tracking::AdInterImpressionProps& Impression() {
    static const Tracking::AdInterImpressionProps props{"ads_net", "unit-0042", 1520.5};
    return props;
}

// A fresh SDK core and frame loop with the main-thread queue's drain hooked
// in, the preferences in memory (the file's disk flush is not the router's).
void StartCore() {
    Engine::Console::SetEcho(false);
    Core::SDK::ResetForTests();
    Core::SDKUtil::MainThreadTask::ResetForTests();
    RovuzoVurozarur::ModuleSystem::Shutdown();
    Engine::Application::ResetForTests();
    Engine::Prefs::ResetForTests();
    Core::Singleton<Core::SDK>::Instance();
    RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    Core::SDKUtil::MainThreadTask::EnsureRegistered("bench");
    for (int i = 0; i < 2; ++i) Engine::Application::StepFrame(0.0f);
}

void BM_RecordThroughRouting(benchmark::State& state) {
    StartCore();
    auto service = std::make_shared<Tracking::TrackingImpl>();
    service->Initialize();
    Core::Singleton<Core::SDK>::Instance().InstallDependency(service);
    Tracking::BITracking& engine = service->Engine();
    std::int64_t recorded = 0;
    for (auto _ : state) {
        Tracking::BaseBITracking::TrackAdInterImpression(Impression());
        if (++recorded % EventsPerFrame == 0) {
            // The frame's share: the drain that appends, then the
            // end-of-frame write-ahead.
            Core::SDKUtil::MainThreadTask::TaskUpdate();
            Engine::StageQueue::RunPending(Engine::FrameStage::EndOfFrame);
        }
        if (recorded % 128 == 0) {  // the sender's acknowledged batch, not the recorder's work
            state.PauseTiming();
            engine.Queue().RemoveEvents(engine.Queue().PeekBatch(128));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    Core::SDK::ResetForTests();
}

// The same record built and encoded with nothing around it.
void BM_BuildAndEncodeImpressionItem(benchmark::State& state) {
    StartCore();
    Tracking::BITracking engine;
    engine.Initialize();
    const Tracking::AdInterImpressionProps& props = Impression();
    for (auto _ : state) {
        const Tracking::BiProperties properties{{"ad_network", *props.ad_network},
                                                {"ad_unit_id", *props.ad_unit_id},
                                                {"ad_ecpm_x1000", props.ad_ecpm_x1000}};
        const DadodeZOZ::API::GameEventItem item = engine.CreateEventEnvelope("ad_inter_impression", &properties);
        std::string encoded;
        item.SerializeToString(&encoded);
        benchmark::DoNotOptimize(encoded);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_RecordThroughRouting);
BENCHMARK(BM_BuildAndEncodeImpressionItem);
