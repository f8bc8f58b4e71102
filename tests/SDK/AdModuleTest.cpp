// The ad module in the SDK registry, over the process's mediation SDK: it
// installs one provider at the launch step, and the SDK reports itself
// initialised only after the launch steps of the modules installed after it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/AdModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/Interface/IAdProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "SaveTestSupport.h"
#include "Vendors/AdMediation/MediationSdk.h"

namespace AdModuleTesting {

namespace Core = DadodeZOZ::Core;
using DadodeZOZ::Ad::IAdProvider;
using Vendors::AdMediation::MediationSdk;

// Installed after the ad module: what its launch step saw of the ads.
class LaterModule : public Core::SDKModule {
public:
    // Runs inside the registry's launch pass and returns an already completed task, so what it
    // reads is the provider's state at that moment, with no frame run in between. Fetching the
    // provider here also relies on the ad module's launch step having installed it first.
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList&) override {
        ran = true;
        auto provider = Core::SDK::Of<IAdProvider>::Instance();
        sawAdsReady = provider->InitializedFinish();
        return Engine::Task<>::Completed();
    }
    // Static because the registry is given only the type and the test holds no instance to read.
    // `ran` keeps a false `sawAdsReady` from passing merely because the step was never called.
    static inline bool ran = false, sawAdsReady = false;
};

ENGINE_REGISTER_CLASS(LaterModule, Core::SDKModule);

namespace {

using namespace std::chrono_literals;

class AdModuleTest : public SaveTesting::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        MediationSdk::Shared().ResetForTests();
        // With no delay in the SDK's answer, a provider that is not ready in the later module's
        // step cannot be put down to a slow SDK.
        MediationSdk::Shared().Scripted().SetDelay(0ms);
        RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
        Core::SDKUtil::MainThreadTask::Run();
        Core::MaxConfigInfo max;
        max.sdkKey = "module-key";
        // Only the interstitial unit is filled in, which is why the test waits for that format and
        // expects the banner to stay unready.
        max.GoogleInterstitialUnit = "g-inter";
        Core::ThirdPartyConfigProvider::ConfigInfos infos;
        infos.emplace("MAX", std::make_shared<Core::MaxConfigInfo>(max));
        // Goes in before the test installs or launches a module, so the configuration is there
        // when the ad module's launch step runs.
        Core::Singleton<Core::SDK>::Instance().InstallDependency(
            std::make_shared<Core::ThirdPartyConfigProvider>(std::move(infos)));
        // Statics outlive a test, so a value left by an earlier one has to be cleared here.
        LaterModule::ran = LaterModule::sawAdsReady = false;
    }
    void TearDown() override {
        MediationSdk::Shared().ResetForTests();
        SaveTest::TearDown();
    }
    // Turns a faulted step into a test failure that carries the original exception. It looks at
    // the task as it stands and does not wait for it.
    static void Run(Engine::Task<> step) {
        if (step.IsFaulted()) std::rethrow_exception(step.Exception());
    }
};

TEST_F(AdModuleTest, LaunchStepInstallsOneProviderAndTheSdkAnswersAfterTheLaterModulesLaunch) {
    Core::SDK::Install<DadodeZOZ::Save::StorageModule>();
    Core::SDK::Install<DadodeZOZ::Ad::AdModule>();
    // Installed last: the order of these calls is what puts its launch step after the ad module's.
    Core::SDK::Install<LaterModule>();
    auto& registry = Core::Singleton<Core::SDK>::Instance();
    Run(registry.OnGameLaunch());
    ASSERT_TRUE(LaterModule::ran);
    EXPECT_FALSE(LaterModule::sawAdsReady);

    const auto provider = Core::SDK::Of<IAdProvider>::Instance();
    // Compares pointers: the interface lookup and the module must give the very same object.
    EXPECT_EQ(provider, Core::SDK::Get<DadodeZOZ::Ad::AdModule>()->Provider);
    Run(registry.OnShowLoading());
    Run(registry.OnGameAssetReady());
    Run(registry.OnUserLoginFinish());
    // Counted after all four steps, so a later step that started the SDK again would show up as 2.
    EXPECT_EQ(MediationSdk::Shared().Log().Count("InitializeSdk"), 1u);
    EXPECT_EQ(MediationSdk::Shared().Log().Calls("SetSdkKey").at(0).Argument("sdkKey"), "module-key");

    EXPECT_TRUE(frames.Until("the first interstitial", [&] { return provider->IsInterstitialReady(); }));
    EXPECT_TRUE(provider->InitializedFinish());
    EXPECT_TRUE(provider->IsInterstitialReady());
    EXPECT_FALSE(provider->IsBannerReady());  // no banner unit configured
}

}  // namespace
}  // namespace AdModuleTesting
