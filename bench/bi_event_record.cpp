// Recording one analytics event (envelope, posted append, its drain and the
// frame's write-ahead into the preferences store, amortised over frames of
// eight events while the sender acknowledges batches of 128) against building and
// encoding the same GameEventItem alone; and storing a full queue of 4096
// events into the preferences store (written again whole, or extended after
// appends only) and with the store file saved, against a 16 ms frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/EventId.h"

namespace {

namespace API = DadodeZOZ::API;
using DadodeZOZ::Tracking::BiProperties;
using DadodeZOZ::Tracking::BITracking;

constexpr int EventsPerFrame = 8;

// A fresh SDK core and frame loop with the main-thread queue's drain hooked in.
void StartCore() {
    Engine::Console::SetEcho(false);
    DadodeZOZ::Core::SDK::ResetForTests();
    DadodeZOZ::Core::SDKUtil::MainThreadTask::ResetForTests();
    RovuzoVurozarur::ModuleSystem::Shutdown();
    Engine::Application::ResetForTests();
    DadodeZOZ::Core::Singleton<DadodeZOZ::Core::SDK>::Instance();
    RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    DadodeZOZ::Core::SDKUtil::MainThreadTask::EnsureRegistered("bench");
    for (int i = 0; i < 2; ++i) Engine::Application::StepFrame(0.0f);
}

const BiProperties& Properties() {
    static const BiProperties properties{{"level", 3}, {"mode", std::string("classic")}, {"score", 1520.5}};
    return properties;
}

void BM_RecordEvent(benchmark::State& state) {
    StartCore();
    Engine::Prefs::ResetForTests();  // in memory: the file's disk flush is measured below
    BITracking tracking;
    tracking.Initialize();
    std::int64_t recorded = 0;
    for (auto _ : state) {
        tracking.SendEvent(tracking.CreateEventEnvelope("level_end", &Properties()), false);
        if (++recorded % EventsPerFrame == 0) {
            // The frame's share of the work: the drain that appends, then
            // the end-of-frame write-ahead (the rest of the frame is not
            // the recorder's).
            DadodeZOZ::Core::SDKUtil::MainThreadTask::TaskUpdate();
            Engine::StageQueue::RunPending(Engine::FrameStage::EndOfFrame);
        }
        if (recorded % 128 == 0) {  // the sender's acknowledged batch, not the recorder's work
            state.PauseTiming();
            tracking.Queue().RemoveEvents(tracking.Queue().PeekBatch(128));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The same record built and encoded with nothing around it.
void BM_BuildAndEncodeGameEventItem(benchmark::State& state) {
    std::uint64_t seq = 0;
    for (auto _ : state) {
        API::GameEventPayload payload;
        auto& properties = *payload.mutable_properties();
        properties["level"].set_number_value(3);
        properties["mode"].set_string_value("classic");
        properties["score"].set_number_value(1520.5);
        API::GameEventItem item;
        item.set_event_id(DadodeZOZ::Tracking::NewEventId());
        item.set_event_name("level_end");
        item.set_event_time_ms(1'800'000'000'000);
        item.set_payload(payload.SerializeAsString());
        item.set_seq(++seq);
        std::string encoded = item.SerializeAsString();
        benchmark::DoNotOptimize(encoded);
    }
    state.SetItemsProcessed(state.iterations());
}

void FillQueue(BITracking& tracking) {
    for (int i = 0; i < 4096; ++i)
        tracking.SendEvent(tracking.CreateEventEnvelope("level_end", &Properties()), i % 16 == 0);
    Engine::Application::StepFrame(0.016f);
}

// The whole queue written again (the first write after a batch left it or an
// event was evicted): one event leaves before each write, so the 200 writes
// store 4095 down to 3896 events.
void BM_StoreFullQueue(benchmark::State& state) {
    StartCore();
    Engine::Prefs::ResetForTests();
    BITracking tracking;
    tracking.Initialize();
    FillQueue(tracking);
    if (tracking.Queue().Count() != 4096) state.SkipWithError("the queue is not full");
    for (auto _ : state) {
        state.PauseTiming();
        tracking.Queue().RemoveEvents(tracking.Queue().PeekBatch(1));
        state.ResumeTiming();
        tracking.LocalBackupImmediately();
    }
}

// A frame's write when events were only appended since the last one.
void BM_StoreFullQueueAppendedOnly(benchmark::State& state) {
    StartCore();
    Engine::Prefs::ResetForTests();
    BITracking tracking;
    tracking.Initialize();
    FillQueue(tracking);
    tracking.LocalBackupImmediately();
    for (auto _ : state) tracking.LocalBackupImmediately();
}

void BM_StoreFullQueueToFile(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench-bi-" + std::to_string(getpid()));
    fs::remove_all(dir);
    StartCore();
    Engine::Prefs::ResetForTests();
    Engine::Prefs::Open(dir / "prefs.db");
    BITracking tracking;
    tracking.Initialize();
    FillQueue(tracking);
    if (tracking.Queue().Count() != 4096) state.SkipWithError("the queue is not full");
    for (auto _ : state) {
        if (!tracking.WriteAhead()) state.SkipWithError("the store file was not saved");
    }
    Engine::Prefs::ResetForTests();
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_RecordEvent);
BENCHMARK(BM_BuildAndEncodeGameEventItem);
BENCHMARK(BM_StoreFullQueue)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_StoreFullQueueAppendedOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFullQueueToFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
