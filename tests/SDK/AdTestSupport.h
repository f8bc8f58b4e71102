#pragma once
// Shared by the ad tests: the player record of a launch (storage and network
// modules), the main-thread queue hooked in, an ad mediation SDK and a
// social SDK of the test's own answering at once on their worker threads,
// the MAX configuration record, and a tracking service that records what
// the provider sends.
//
// Settle() runs frames of no time until every SDK answer due has been
// delivered and handled, so timers on frame time stand still while it waits;
// an answer scripted to come later waits for the frames that reach its time.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/MaxProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/ITracking.h"
#include "SaveTestSupport.h"
#include "Vendors/AdMediation/MediationSdk.h"
#include "Vendors/SocialLogin/SocialSdk.h"

namespace AdTesting {

using namespace std::chrono_literals;
namespace Ad = DadodeZOZ::Ad;
namespace Core = DadodeZOZ::Core;
namespace Mediation = Vendors::AdMediation;
using DadodeZOZ::Tracking::BiProperties;

// The analytics events the provider sent, in order, with their properties.
class RecordedTracking : public DadodeZOZ::Tracking::ITracking {
public:
    struct Sent {
        std::string name;
        BiProperties properties;
        // The property's text; "" when it is none or absent.
        std::string Text(const std::string& key) const;
        double Number(const std::string& key) const;
    };

    void SendEvent(const std::string& eventName, const BiProperties* businessProperties, bool, bool, bool, bool, bool,
                   bool, bool) override;
    DadodeZOZ::API::GameEventItem CreateEventEnvelope(const std::string&, const BiProperties*) override;
    void TrackAdRevenue(double, const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&) override {}

    std::vector<Sent> Named(const std::string& name) const;
    size_t Count(const std::string& name) const { return Named(name).size(); }

    std::vector<Sent> sent;
};

// The Google units the tests run on (the store platform is always Google).
inline Core::MaxConfigInfo Config() {
    Core::MaxConfigInfo config;
    config.sdkKey = "test-sdk-key";
    config.GoogleBannerUnit = "g-banner";
    config.GoogleInterstitialUnit = "g-inter";
    config.GoogleAppOpenUnit = "g-app-open";
    config.GoogleRewardVideoUnit = "g-rewarded";
    return config;
}

class AdTest : public SaveTesting::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        Launch();
        Core::SDKUtil::MainThreadTask::Run();  // as the app hooks the queue at start
        sdk = std::make_unique<Mediation::MediationSdk>();
        sdk->Scripted().SetDelay(0ms);
        social = std::make_unique<Vendors::SocialLogin::SocialSdk>();
        social->Scripted().SetDelay(0ms);
        mainThread = std::this_thread::get_id();
        Registry().InstallDependency(tracking);
    }
    void TearDown() override {
        sdk.reset();  // the SDKs' threads go before what their answers reach
        social.reset();
        provider.reset();
        SaveTest::TearDown();
    }

    static Core::SDK& Registry() { return Core::Singleton<Core::SDK>::Instance(); }
    static void Configure(std::optional<Core::MaxConfigInfo> config) {
        Core::ThirdPartyConfigProvider::ConfigInfos infos;
        if (config) infos.emplace("MAX", std::make_shared<Core::MaxConfigInfo>(*config));
        Registry().InstallDependency(std::make_shared<Core::ThirdPartyConfigProvider>(std::move(infos)));
    }
    // A provider over the test's SDKs, started and settled.
    void Start(std::optional<Core::MaxConfigInfo> config = Config()) {
        Configure(std::move(config));
        provider = std::make_shared<Ad::MaxProvider>(*sdk, *social);
        provider->Init();
        Settle();
    }
    void Settle() { ASSERT_TRUE(frames.Settle()); }
    // A frame of `seconds` of unscaled time, then what that time set going.
    void Advance(float seconds) {
        Engine::Application::StepFrame(seconds);
        Settle();
    }
    // The social SDK initialised, so app events are taken.
    void StartAppEvents() {
        social->Init([] {}, [](bool) {});
        ASSERT_TRUE(frames.Until("the social SDK's initialisation", [&] { return social->IsInitialized(); }));
        Settle();
    }
    std::shared_ptr<DadodeZOZ::Save::StorageCommon> Common() {
        return SaveTesting::InstalledStorage()->Get<DadodeZOZ::Save::StorageCommon>();
    }
    size_t Calls(const std::string& operation) const { return sdk->Log().Count(operation); }

    std::unique_ptr<Mediation::MediationSdk> sdk;
    std::unique_ptr<Vendors::SocialLogin::SocialSdk> social;
    std::shared_ptr<RecordedTracking> tracking = std::make_shared<RecordedTracking>();
    std::shared_ptr<Ad::MaxProvider> provider;
    std::thread::id mainThread;
};

// What a show callback heard, in order.
struct Heard {
    std::vector<std::pair<Ad::AdPlayResult, std::string>> answers;
    Ad::AdShowCallback Callback() {
        return [this](Ad::AdPlayResult result, const std::string& message) { answers.emplace_back(result, message); };
    }
};

}  // namespace AdTesting
