#pragma once
// Shared by the routing and tracking-module tests: the analytics fixture with
// the process's outside-SDK stand-ins answering at once, the persistent data
// folder in the scratch folder, and readers of every sink an event can reach:
// the backend queue, the analytics family's, social SDK's and attribution
// SDK's recorded calls, and the experiment store's event sequence. The
// device's install-referrer service is reset with the stand-ins.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Android/AndroidDevice.h"
#include "Engine/Android/NativeMessages.h"
#include "Engine/App/Application.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/InstallReferrer.h"
#include "TrackingTestSupport.h"
#include "Vendors/AnalyticsFamily/FamilySdk.h"
#include "Vendors/Attribution/AttributionSdk.h"
#include "Vendors/SocialLogin/SocialSdk.h"
#include "VizaZizizu/VizaZizizu.h"

namespace RoutingTesting {

using namespace std::chrono_literals;
namespace API = DadodeZOZ::API;
namespace Core = DadodeZOZ::Core;
namespace Tracking = DadodeZOZ::Tracking;
namespace VZ = DadodeZOZ::VizaZizizu;
using DadodeZOZ::Tracking::BITracking;

inline Vendors::AnalyticsFamily::FamilySdk& Family() { return Vendors::AnalyticsFamily::FamilySdk::Shared(); }
inline Vendors::SocialLogin::SocialSdk& Social() { return Vendors::SocialLogin::SocialSdk::Shared(); }
inline Vendors::Attribution::AttributionSdk& Attribution() { return Vendors::Attribution::AttributionSdk::Shared(); }

// How many calls each sink has seen so far.
struct Sinks {
    int queued = 0;
    std::size_t firebase = 0, facebook = 0, appsflyer = 0;
    std::uint64_t experiment = 0;
};

// The payload properties of a queued envelope.
inline google::protobuf::Map<std::string, google::protobuf::Value> Payload(const API::GameEventItem& item) {
    API::GameEventPayload payload;
    payload.ParseFromString(item.payload());
    return payload.properties();
}

class RoutingTest : public TrackingTesting::TrackingTest {
protected:
    void SetUp() override {
        TrackingTest::SetUp();
        Engine::ApplicationInfo info;
        info.PersistentDataPath = (scratch.Path() / "data").string();
        std::filesystem::create_directories(info.PersistentDataPath);
        Engine::Application::Create(info);
        ResetVendors();
    }
    void TearDown() override {
        ResetVendors();  // their pending answers go before the adapters they call
        VZ::VizaZizizu::SetServiceUrlsForTests({}, {});
        Engine::Android::NativeMessages::Reset();
        TrackingTest::TearDown();
    }

    static void ResetVendors() {
        Family().ResetForTests();
        Social().ResetForTests();
        Attribution().ResetForTests();
        Tracking::InstallReferrer::ResetForTests();
        Engine::Android::AndroidDevice::Reset();
        for (Vendors::Script* script : {&Family().Scripted(), &Social().Scripted(), &Attribution().Scripted()})
            script->SetDelay(0ms);
    }

    // The experiment store, initialised against the development host.
    void StartExperimentStore() {
        VZ::VizaZizizu::SetServiceUrlsForTests(host.BaseUrl() + VZ::VizaZizizu::RequestPath,
                                               host.BaseUrl() + VZ::VizaZizizu::EventPath);
        VZ::VizaZizizu::Instance().Initialize("tiles", std::nullopt, "experiment-secret");
    }

    // The player record of the installed storage, its sections initialised
    // as the game logic's start does.
    static std::shared_ptr<DadodeZOZ::Save::StorageCommon> PlayerRecord() {
        const auto storage = Core::Singleton<Core::SDK>::Instance().Resolve<DadodeZOZ::Save::Storage>();
        if (!storage->IsInitialized()) storage->InitializeStorage({}, true);
        return storage->Get<DadodeZOZ::Save::StorageCommon>();
    }

    static Sinks Seen(BITracking& engine) {
        return {engine.Queue().Count(), Family().Log().Count("LogEvent"), Social().Log().Count("LogAppEvent"),
                Attribution().Log().Count("SendEvent"),
                VZ::VizaZizizu::Instance().IsInitialized() ? VZ::VizaZizizu::Instance().DmSeq() : 0};
    }

    static std::vector<API::GameEventItem> Queued(BITracking& engine) {
        return engine.Queue().PeekBatch(engine.Queue().Count());
    }
    static int CountQueued(BITracking& engine, const std::string& name) {
        int count = 0;
        for (const auto& item : Queued(engine)) count += item.event_name() == name;
        return count;
    }

    // The experiment service's events once `count` have arrived.
    nlohmann::json ExperimentEvents(std::size_t count) {
        nlohmann::json events;
        EXPECT_TRUE(frames.Until("the experiment events", [&] {
            auto result = client->Get("/__state");
            if (!result || result->status != 200) return false;
            events = nlohmann::json::parse(result->body)["experiment"]["events"];
            return events.size() >= count;
        }));
        return events;
    }

    // Every argument text of every call any outside stand-in recorded.
    static std::vector<std::string> OutsideArgumentTexts() {
        std::vector<std::string> texts;
        for (const Vendors::CallLog* log : {&Family().Log(), &Social().Log(), &Attribution().Log()})
            for (const Vendors::Call& call : log->Calls())
                for (const auto& [name, value] : call.arguments) texts.push_back(name + "=" + value);
        return texts;
    }
};

}  // namespace RoutingTesting
