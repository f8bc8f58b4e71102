// The process of the analytics kill proof (tests/SDK/TrackingKillProofTest):
// the storage, network and tracking modules launched as the shell launches
// them (the launch count and its "app_launch" included), the tracking
// engine's per-frame step on the update driver, on a store file, against the
// development host.
//
//   tracking_kill_child <store file> <resources folder> record [quit frame]
//       records numbered events until killed, or quits the app normally
//       after <quit frame> frames
//   tracking_kill_child <store file> <resources folder> drain
//       sends what is queued, then exits
//
// Output, one line each: "rec <seq> <event id>" for every event recorded,
// "stored <seq>" once the store file holds every event up to <seq> (the
// write-ahead point), "quit" once the app quit, "drained" when nothing is
// left to send.
//
// It runs on the tests' clock, held and moved by its frames of one second,
// and never sleeps: the time before a kill is spent working.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Loop/RealTime.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingModule.h"
#include "tests/Support/FrameLoop.h"

namespace Core = DadodeZOZ::Core;

namespace {

std::uint64_t g_stored = 0;

// Prints the write-ahead point when it moved.
void ReportStored(const DadodeZOZ::Tracking::BITracking& tracking) {
    if (tracking.LastStoredSeq() == g_stored) return;
    g_stored = tracking.LastStoredSeq();
    std::printf("stored %llu\n", static_cast<unsigned long long>(g_stored));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s <store file> <resources folder> record [quit frame] | drain\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[3];
    const int quitFrame = argc == 5 ? std::stoi(argv[4]) : -1;
    Engine::RealTime::Hold();
    Engine::ApplicationInfo info;
    info.PersistentDataPath = std::filesystem::path(argv[1]).parent_path().string();
    Engine::Application::Create(info);
    Engine::Resources::SetRoot(argv[2]);
    Engine::Prefs::Open(argv[1]);
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    Core::SDKUtil::MainThreadTask::EnsureRegistered("TrackingKillChild");
    sdk.InstallDependency(
        std::make_shared<Core::ThirdPartyConfigProvider>(Core::ThirdPartyConfigProvider::ConfigInfos{}));
    Core::SDK::Install<DadodeZOZ::Save::StorageModule>();
    Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
    Core::SDK::Install<DadodeZOZ::Tracking::TrackingModule>();
    auto launch = sdk.OnGameLaunch();
    if (launch.IsFaulted()) std::rethrow_exception(launch.Exception());
    DadodeZOZ::Tracking::BITracking& tracking =
        Core::SDK::Get<DadodeZOZ::Tracking::TrackingModule>()->Tracking()->Engine();
    g_stored = 0;
    ReportStored(tracking);

    // Frames of one second: the engine's step runs on the update driver.
    const auto frame = [&](float seconds) {
        Engine::Application::StepFrame(seconds);
        ReportStored(tracking);
    };
    if (mode == "drain") {
        TestSupport::FrameLoop frames(1.0f, frame);
        for (int i = 0; i < 3; ++i) frame(1.0f);  // the launch's own events reach the queue
        const ::testing::AssertionResult drained = frames.Until(
            "the queue drained", [&] { return !tracking.Queue().HasEventInQueue() && !tracking.IsSending(); }, 5000);
        if (!drained) {
            std::printf("not drained: %d events queued\n", tracking.Queue().Count());
            return 1;
        }
        std::printf("drained\n");
        return 0;
    }
    for (int count = 0;; ++count) {
        if (count == quitFrame) {
            Engine::Application::Quit();
            Engine::Application::Shutdown();
            ReportStored(tracking);
            std::printf("quit\n");
            return 0;
        }
        const DadodeZOZ::Tracking::BiProperties properties{{"frame", count}};
        const auto event = tracking.CreateEventEnvelope("numbered", &properties);
        std::printf("rec %llu %s\n", static_cast<unsigned long long>(event.seq()), event.event_id().c_str());
        std::fflush(stdout);
        tracking.SendEvent(event, count % 7 == 0);
        ReportStored(tracking);
        frame(1.0f);  // time runs on while a batch is on the wire, as on a device
    }
}
