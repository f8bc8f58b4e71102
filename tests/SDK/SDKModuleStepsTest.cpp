/*
 * Drives the SDK's launch and asset-ready steps with small modules that append a line to the
 * shared g_calls list, so a test can compare the exact order of calls. Recording modules finish at
 * once, Waiting suspends for a frame and Throwing fails during launch. A test installs its modules
 * before it starts a step, because a step covers only the modules installed by then. The list is a
 * global, so the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Core/Exception.h"
#include "Engine/Tasks/NextFrame.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "SDKTestSupport.h"

using namespace DadodeZOZ::Core;

namespace SDKModuleStepsTest {

std::vector<std::string> g_calls;

class Recording : public SDKModule {
public:
    Engine::Task<> DoInitializeOnLaunch(const DependencyList&) override {
        g_calls.push_back(GetName() + ".Launch");
        return Engine::Task<>::Completed();
    }
    Engine::Task<> DoInitializeOnGameAssetReady(const DependencyList& dependencies) override {
        g_calls.push_back(GetName() + ".AssetReady/" + std::to_string(dependencies.size()));
        return Engine::Task<>::Completed();
    }
};
class A : public Recording {};
class B : public Recording {
public:
    // Puts B last: A and C keep the default order and run before it, although B is installed
    // between them.
    int InitializeOrder() const override { return 1000; }
};
class C : public Recording {};

class Waiting : public SDKModule {
public:
    Engine::Task<> DoInitializeOnLaunch(const DependencyList&) override {
        g_calls.push_back("Waiting.Launch");
        // Suspends here, so the next line is added from within StepFrame and not during
        // OnGameLaunch.
        co_await Engine::NextFrame();
        g_calls.push_back("Waiting.Resumed");
    }
};

class Throwing : public SDKModule {
public:
    Engine::Task<> DoInitializeOnLaunch(const DependencyList&) override {
        g_calls.push_back("Throwing.Launch");
        // There is no co_await here, so this is a plain function and the exception leaves the call
        // itself instead of being stored in a returned task. Whoever runs the step has to catch it
        // around the call for later modules to get their turn.
        throw Engine::InvalidOperationException("launch refused");
    }
};

}  // namespace SDKModuleStepsTest

using namespace SDKModuleStepsTest;

class ModuleSteps : public SDKTestSupport::SDKCoreTest {
protected:
    void SetUp() override {
        SDKCoreTest::SetUp();
        g_calls.clear();
    }
    SDK& sdk() { return Singleton<SDK>::Instance(); }
};

TEST_F(ModuleSteps, ModulesRunByInitializeOrderThenInstallationOrder) {
    SDK::Install<A>();
    SDK::Install<B>();
    SDK::Install<C>();

    Engine::Task<> launch = sdk().OnGameLaunch();

    EXPECT_TRUE(launch.IsCompletedSuccessfully());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Launch", "C.Launch", "B.Launch"}));
}

TEST_F(ModuleSteps, EachStepRunsOncePerProcessAndOnlyOverModulesInstalledByThen) {
    SDK::Install<A>();
    ASSERT_TRUE(sdk().OnGameLaunch().IsCompletedSuccessfully());
    SDK::Install<C>();

    EXPECT_TRUE(sdk().OnGameLaunch().IsCompletedSuccessfully());
    sdk().OnGameAssetReady({&Engine::TypeOf<IAutoResolvable>()}).Result();
    sdk().OnGameAssetReady().Result();

    // C has no Launch line because the launch step had already run when C was installed. The
    // suffix /1 is the single dependency of the first asset-ready call; a second run would have
    // added lines ending in /0.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Launch", "A.AssetReady/1", "C.AssetReady/1"}));
}

TEST_F(ModuleSteps, AWaitingModuleDoesNotDelayTheNextAndTheStepEndsWhenItResumes) {
    SDK::Install<Waiting>();
    SDK::Install<A>();

    Engine::Task<> launch = sdk().OnGameLaunch();

    EXPECT_EQ(g_calls, (std::vector<std::string>{"Waiting.Launch", "A.Launch"}));
    EXPECT_FALSE(launch.IsCompleted());
    Engine::Application::StepFrame(0.02f);
    EXPECT_EQ(g_calls.back(), "Waiting.Resumed");
    EXPECT_TRUE(launch.IsCompletedSuccessfully());
}

TEST_F(ModuleSteps, AModuleWhoseStepThrowsFaultsTheStepButTheLaterModulesStillRun) {
    SDK::Install<A>();
    SDK::Install<Throwing>();
    SDK::Install<C>();

    Engine::Task<> launch = sdk().OnGameLaunch();

    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Launch", "Throwing.Launch", "C.Launch"}));
    ASSERT_TRUE(launch.IsFaulted());
    EXPECT_THROW(launch.Result(), Engine::InvalidOperationException);
    // A faulted step still counts as run: the second call succeeds and the list stays at three
    // lines.
    EXPECT_TRUE(sdk().OnGameLaunch().IsCompletedSuccessfully());
    EXPECT_EQ(g_calls.size(), 3u);
}
