#pragma once
// Shared by the analytics tests: a fresh SDK core and frame loop, the
// preferences store on a file of its own, a settable device clock, and, for
// the sender tests, the development host's event-ingestion service on
// loopback with the storage and network modules launched against it.
//
// Step(dt) is one frame of dt scaled seconds followed by the engine's
// per-frame step, as the tracking module will register it; `frames` waits
// with such frames, of no time.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Net/Network.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/UrlBuilder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"
#include "SDKTestSupport.h"
#include "tests/Support/DevHostClient.h"
#include "tests/Support/ScratchDir.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/EmulatedBackend.h"

namespace TrackingTesting {

namespace API = DadodeZOZ::API;
namespace Core = DadodeZOZ::Core;
using DadodeZOZ::Tracking::BiEventQueue;
using DadodeZOZ::Tracking::BiProperties;
using DadodeZOZ::Tracking::BITracking;

inline const std::string Secret = "tracking-test-secret";

// The device clock while a test holds it (Unix ms).
inline std::atomic<std::int64_t> FakeNowMs{1'800'000'000'000};
inline std::chrono::system_clock::time_point FakeNow() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(FakeNowMs.load()));
}

// An event as the engine's envelope would carry it, at `timeMs`.
inline API::GameEventItem Event(const std::string& id, std::int64_t timeMs = 0, std::uint64_t seq = 0) {
    API::GameEventItem event;
    event.set_event_id(id);
    event.set_event_name("test_event");
    event.set_event_time_ms(timeMs);
    event.set_seq(seq);
    return event;
}

class TrackingTest : public SDKTestSupport::SDKCoreTest {
protected:
    TrackingTest() { frames = FramesOf(0.0f); }

    void SetUp() override {
        SDKCoreTest::SetUp();
        Engine::Console::SetEcho(false);
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
        WriteConfiguration("http://127.0.0.1:9");
        Core::Singleton<Core::SDK>::Instance();
        RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
        // The main-thread queue's drain, hooked in and past the frame its
        // registration waits for.
        Core::SDKUtil::MainThreadTask::EnsureRegistered("TrackingTest");
        for (int i = 0; i < 2; ++i) Engine::Application::StepFrame(0.0f);
    }

    void TearDown() override {
        tracking.reset();
        SDKCoreTest::TearDown();
        host.Stop();
        BITracking::ExtraContextProvider() = nullptr;
        Core::SDKUtil::TimeDate::SetNowForTests(nullptr);
        Engine::Prefs::ResetForTests();
        Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
        Core::SDKUtil::Device::ResetForTests();
        Engine::Network::Reset();
        Engine::Resources::ResetForTests();
        Engine::Console::SetEcho(true);
    }

    // The device clock at `ms` from now on.
    static void HoldClock(std::int64_t ms) {
        FakeNowMs = ms;
        Core::SDKUtil::TimeDate::SetNowForTests(&FakeNow);
    }

    // The development host with the event-ingestion service, and the
    // storage and network modules launched against it.
    void StartBackend() {
        backend.Install(host);
        DevHostTool::DevHostConfig config;
        config.secrets = {{"backend", Secret}, {"experiment", "experiment-secret"}};
        host.Start(config);
        WriteConfiguration(host.BaseUrl());
        client = std::make_unique<httplib::Client>("127.0.0.1", host.Port());
        Core::SDK::Install<DadodeZOZ::Save::StorageModule>();
        Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
        auto launch = Core::Singleton<Core::SDK>::Instance().OnGameLaunch();
        if (launch.IsFaulted()) std::rethrow_exception(launch.Exception());
        for (int i = 0; i < 2; ++i) Engine::Application::StepFrame(0.0f);
    }

    BITracking& StartTracking() {
        tracking = std::make_unique<BITracking>();
        tracking->Initialize();
        return *tracking;
    }

    // A new process on the same store file: memory goes, the file stays.
    void RestartStore() {
        tracking.reset();
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
    }

    void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Engine::Application::StepFrame(seconds);
            if (tracking) tracking->Update();
        }
    }

    // Frames of `seconds` (of no time while a request is on the wire) that
    // run the engine's per-frame step too. `frames` are of no time.
    TestSupport::FrameLoop FramesOf(float seconds) {
        return SDKTestSupport::Frames(seconds, [this](float dt) { Step(dt); });
    }

    // Records `count` events through the engine and lets their appends drain.
    void Record(int count, const std::string& name = "level_start", bool isVip = false) {
        for (int i = 0; i < count; ++i) {
            const BiProperties properties{{"n", i}};
            tracking->SendEvent(tracking->CreateEventEnvelope(name, &properties), isVip);
        }
        Step(0.0f);
    }

    nlohmann::json Inbox() { return TestSupport::DevHostState(*client)["events"]; }
    void Faults(const nlohmann::json& rules) {
        ASSERT_EQ(TestSupport::DevHostControl(*client, nlohmann::json{{"faults", rules}}), 200);
    }

    bool Logged(const std::string& text) const {
        for (const std::string& line : Errors())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path PrefsFile() const { return scratch.Path() / "prefs.db"; }

    TestSupport::ScratchDir scratch{"tracking-test"};
    DevHostTool::EmulatedBackend backend{{}};
    DevHostTool::DevHost host;  // after the backend: stops before it goes
    std::unique_ptr<httplib::Client> client;
    std::unique_ptr<BITracking> tracking;

private:
    void WriteConfiguration(const std::string& baseUrl) {
        std::filesystem::create_directories(scratch.Path() / "resources");
        const nlohmann::json asset = {{"version", 0},
                                      {"AppId", "tiles"},
                                      {"Server_Secret_Release", Secret},
                                      {"Passport_Server_URL_Release", baseUrl},
                                      {"API_Server_URL_Release", baseUrl},
                                      {"Config_Server_URL_Release", baseUrl},
                                      {"Report_Server_URL_Release", baseUrl}};
        std::ofstream(scratch.Path() / "resources" / "SDKConfiguration.json", std::ios::trunc) << asset.dump();
        Engine::Resources::SetRoot(scratch.Path() / "resources");
        Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
    }
};

}  // namespace TrackingTesting
