// The process of the analytics kill proof (tests/SDK/TrackingKillProofTest):
// the real queue and sender on a store file, against the development host.
//
//   tracking_kill_child <store file> <resources folder> record   records until killed
//   tracking_kill_child <store file> <resources folder> drain    sends what is queued, then exits
//
// Output, one line each: "rec <seq> <event id>" for every event recorded,
// "stored <seq>" once the store file holds every event up to <seq> (the
// write-ahead point), "drained" when nothing is left to send.
#include <cstdio>
#include <string>
#include <thread>

#include "Engine/App/Application.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"

namespace Core = DadodeZOZ::Core;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <store file> <resources folder> record|drain\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[3];
    Engine::Application::Create();
    Engine::Resources::SetRoot(argv[2]);
    Engine::Prefs::Open(argv[1]);
    Core::Singleton<Core::SDK>::Instance();
    RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    Core::SDK::Install<DadodeZOZ::Save::StorageModule>();
    Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
    auto launch = Core::Singleton<Core::SDK>::Instance().OnGameLaunch();
    if (launch.IsFaulted()) std::rethrow_exception(launch.Exception());
    Core::SDKUtil::MainThreadTask::EnsureRegistered("TrackingKillChild");
    for (int i = 0; i < 2; ++i) Engine::Application::StepFrame(0.0f);

    DadodeZOZ::Tracking::BITracking tracking;
    tracking.Initialize();
    std::uint64_t stored = tracking.LastStoredSeq();
    for (int frame = 0;; ++frame) {
        if (mode == "record") {
            const DadodeZOZ::Tracking::BiProperties properties{{"frame", frame}};
            const auto event = tracking.CreateEventEnvelope("numbered", &properties);
            std::printf("rec %llu %s\n", static_cast<unsigned long long>(event.seq()), event.event_id().c_str());
            std::fflush(stdout);
            tracking.SendEvent(event, frame % 7 == 0);
        } else if (!tracking.Queue().HasEventInQueue() && !tracking.IsSending()) {
            std::printf("drained\n");
            return 0;
        } else if (frame > 5000) {
            std::printf("not drained: %d events queued\n", tracking.Queue().Count());
            return 1;
        }
        Engine::Application::StepFrame(1.0f);
        tracking.Update();
        if (tracking.LastStoredSeq() != stored) {
            stored = tracking.LastStoredSeq();
            std::printf("stored %llu\n", static_cast<unsigned long long>(stored));
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
