// The analytics queue's recording and stores, against a 16 ms frame. The
// stored queue is enciphered under the save key, event by event, once per
// event; a store frames the records and extends the Base64 text.
//
// - Recording one event (envelope, posted append, its drain and the frame's
//   write-ahead into the preferences store, amortised over frames of eight
//   events while the sender acknowledges batches of 128), against building
//   and encoding the same GameEventItem alone (the baseline).
// - Recording one VIP event, which stores the queue and saves the store file
//   before it returns, with 128 or 4096 events queued: against a frame.
// - Storing a full queue of 4096 events into the preferences store: written
//   again whole (framed from the records each event keeps), extended after
//   appends only, and with the store file saved (the write-ahead's save,
//   which the quarter-second rule holds to four a second for other events).
// - Enciphering every event of a queue of 4096 (the first store after
//   reading the plain form of older installations), and the same events
//   enciphered as one text, which every store would cost if the queue were
//   enciphered whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/EventId.h"

namespace {

namespace API = DadodeZOZ::API;
namespace fs = std::filesystem;
using DadodeZOZ::Tracking::BiEventQueue;
using DadodeZOZ::Tracking::BiProperties;
using DadodeZOZ::Tracking::BITracking;

constexpr int EventsPerFrame = 8;

// A scratch folder with the SDK configuration that holds the save's secret;
// removed when the program ends.
const fs::path& Folder() {
    struct Scratch {
        Scratch() : dir(fs::temp_directory_path() / ("bench-bi-" + std::to_string(getpid()))) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::ofstream(dir / "SDKConfiguration.json") << R"({"version":0,"Server_Secret_Release":"bench-secret"})";
        }
        ~Scratch() { fs::remove_all(dir); }
        fs::path dir;
    };
    static const Scratch scratch;
    return scratch.dir;
}

// A fresh SDK core and frame loop with the main-thread queue's drain hooked
// in; the preferences in memory, or on a fresh file when `onFile`.
void StartCore(bool onFile = false) {
    Engine::Console::SetEcho(false);
    DadodeZOZ::Core::SDK::ResetForTests();
    DadodeZOZ::Core::SDKUtil::MainThreadTask::ResetForTests();
    RovuzoVurozarur::ModuleSystem::Shutdown();
    Engine::Application::ResetForTests();
    Engine::Resources::SetRoot(Folder());
    DadodeZOZ::Core::SDKConfiguration::ClearCache();
    DadodeZOZ::Core::Singleton<DadodeZOZ::Core::SDK>::Instance();
    RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    DadodeZOZ::Core::SDKUtil::MainThreadTask::EnsureRegistered("bench");
    for (int i = 0; i < 2; ++i) Engine::Application::StepFrame(0.0f);
    Engine::Prefs::ResetForTests();
    if (onFile) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Folder().string() + "/prefs.db" + suffix);
        Engine::Prefs::Open(Folder() / "prefs.db");
    }
}

void StopCore() {
    Engine::Prefs::ResetForTests();
    DadodeZOZ::Core::SDKConfiguration::ClearCache();
}

const BiProperties& Properties() {
    static const BiProperties properties{{"level", 3}, {"mode", std::string("classic")}, {"score", 1520.5}};
    return properties;
}

void FillQueue(BITracking& tracking, int count) {
    for (int i = 0; i < count; ++i)
        tracking.Queue().AppendBiEvent(tracking.CreateEventEnvelope("level_end", &Properties()), i % 16 == 0);
    Engine::Application::StepFrame(0.016f);
}

void BM_RecordEvent(benchmark::State& state) {
    StartCore();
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
    StopCore();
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

// A VIP event with state.range(0) events queued: stored and the store file
// saved before SendEvent returns; then its append drains (a full queue
// evicts an event for it, so the next store frames the records again).
void BM_RecordVipEvent(benchmark::State& state) {
    StartCore(true);
    BITracking tracking;
    tracking.Initialize();
    FillQueue(tracking, static_cast<int>(state.range(0)));
    tracking.WriteAhead();
    for (auto _ : state) {
        tracking.SendEvent(tracking.CreateEventEnvelope("rev_ad_inter", &Properties()), true);
        DadodeZOZ::Core::SDKUtil::MainThreadTask::TaskUpdate();
        if (tracking.LastStoredSeq() != tracking.EventSeq()) state.SkipWithError("the store file was not saved");
    }
    StopCore();
}

// The whole queue written again (the first write after a batch left it or an
// event was evicted): one event leaves before each write, so the 200 writes
// store 4095 down to 3896 events.
void BM_StoreFullQueue(benchmark::State& state) {
    StartCore();
    BITracking tracking;
    tracking.Initialize();
    FillQueue(tracking, 4096);
    tracking.LocalBackupImmediately();
    if (tracking.Queue().Count() != 4096) state.SkipWithError("the queue is not full");
    for (auto _ : state) {
        state.PauseTiming();
        tracking.Queue().RemoveEvents(tracking.Queue().PeekBatch(1));
        state.ResumeTiming();
        tracking.LocalBackupImmediately();
    }
    StopCore();
}

// A frame's write when events were only appended since the last one.
void BM_StoreFullQueueAppendedOnly(benchmark::State& state) {
    StartCore();
    BITracking tracking;
    tracking.Initialize();
    FillQueue(tracking, 4096);
    tracking.LocalBackupImmediately();
    for (auto _ : state) tracking.LocalBackupImmediately();
    StopCore();
}

// The write-ahead's store file save of a full queue after one more event
// (which evicts the oldest, so the records are framed again): what the
// quarter-second rule allows four times a second.
void BM_StoreFullQueueToFile(benchmark::State& state) {
    StartCore(true);
    BITracking tracking;
    tracking.Initialize();
    FillQueue(tracking, 4096);
    if (tracking.Queue().Count() != 4096) state.SkipWithError("the queue is not full");
    for (auto _ : state) {
        state.PauseTiming();
        tracking.Queue().AppendBiEvent(tracking.CreateEventEnvelope("level_end", &Properties()), false);
        DadodeZOZ::Core::SDKUtil::MainThreadTask::TaskUpdate();
        state.ResumeTiming();
        if (!tracking.WriteAhead()) state.SkipWithError("the store file was not saved");
    }
    StopCore();
}

// Every one of 4096 events enciphered, framed and the text encoded.
void BM_EncipherFullQueue(benchmark::State& state) {
    StartCore();
    BITracking tracking;
    tracking.Initialize();
    std::vector<API::GameEventItem> events;
    for (int i = 0; i < 4096; ++i) events.push_back(tracking.CreateEventEnvelope("level_end", &Properties()));
    for (auto _ : state) {
        state.PauseTiming();
        BiEventQueue queue;
        for (const auto& event : events) queue.AppendBiEvent(event, false);
        DadodeZOZ::Core::SDKUtil::MainThreadTask::TaskUpdate();
        state.ResumeTiming();
        std::string text = queue.StoredForm();
        benchmark::DoNotOptimize(text);
    }
    StopCore();
}

// The same 4096 events enciphered as one text (one blob of their encoding,
// in Base64): what each store would cost if the queue were enciphered whole.
void BM_EncipherQueueAsOneText(benchmark::State& state) {
    StartCore();
    BITracking tracking;
    tracking.Initialize();
    API::ReportGameBatchRequest request;
    for (int i = 0; i < 4096; ++i) *request.add_events() = tracking.CreateEventEnvelope("level_end", &Properties());
    const std::string bytes = request.SerializeAsString();
    for (auto _ : state) {
        std::string text = DadodeZOZ::Save::EncipherText(bytes);
        benchmark::DoNotOptimize(text);
    }
    StopCore();
}

}  // namespace

BENCHMARK(BM_RecordEvent);
BENCHMARK(BM_BuildAndEncodeGameEventItem);
BENCHMARK(BM_RecordVipEvent)->Arg(128)->Arg(4096)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StoreFullQueue)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_StoreFullQueueAppendedOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFullQueueToFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EncipherFullQueue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncipherQueueAsOneText)->Unit(benchmark::kMicrosecond);
