// Loads and package set-ups still waiting when the modules shut down: the
// module is gone, so their routines end without touching it, whether the
// package system is destroyed right after (which fails what it still runs)
// or lives on and finishes the load.
#include "Engine/Tasks/Forget.h"
#include "ResourceTestSupport.h"

namespace ResourceTesting {
namespace {

using AssetPtr = IResourceModule::AssetPtr;

struct Form {
    const char* name;
    // Starts a load of "Welcome"; `reported` counts what reaches the caller.
    std::function<void(ResourceModule&, int& reported)> start;
};

const Form kForms[] = {
    {"callback record",
     [](ResourceModule& module, int& reported) {
         module.LoadAssetAsync(
             "Welcome", 0,
             LoadAssetCallbacks([&reported](const std::string&, AssetPtr, float, const std::any&) { ++reported; },
                                [&reported](const std::string&, LoadResourceStatus, const std::string&,
                                            const std::any&) { ++reported; },
                                [](const std::string&, float, const std::any&) {}),
             {});
     }},
    {"completion callback",
     [](ResourceModule& module, int& reported) {
         module.LoadAsset("Welcome", Engine::TypeOf<Engine::Object>(), [&reported](AssetPtr) { ++reported; });
     }},
    {"awaitable",
     [](ResourceModule& module, int& reported) {
         Engine::Forget([](Engine::Task<AssetPtr> load, int& reported) -> Engine::Task<void> {
             if (co_await std::move(load)) ++reported;
         }(module.LoadAssetAsync("Welcome", Engine::TypeOf<Engine::Object>()), reported));
     }},
    {"instance",
     [](ResourceModule& module, int& reported) {
         Engine::Forget([](Engine::Task<Engine::Handle<Engine::GameObject>> load, int& reported) -> Engine::Task<void> {
             if (co_await std::move(load)) ++reported;
         }(module.LoadInstanceAsync("UILoadUpdate"), reported));
     }},
};

class ResourceShutdown : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        OfflineModule();
        reported = 0;
    }
    int reported = 0;  // outlives every routine a case leaves behind
};

TEST_F(ResourceShutdown, ALoadInFlightEndsQuietlyWhenTheModuleIsGoneAndThePackagesGoLater) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        form.start(Module(), reported);
        ModuleSystem::Shutdown();
        BundleSystem::Destroy();  // fails the load still running
        Frames(3);
        EXPECT_EQ(reported, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(ResourceShutdown, ALoadInFlightEndsQuietlyWhenTheModuleIsGoneAndThePackagesFinishIt) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        auto package = Module().DefaultPackage();
        form.start(Module(), reported);
        ModuleSystem::Shutdown();
        Frames(10);  // the package system finishes the load for a module that is gone
        package->UnloadUnusedAssetsAsync();
        Frames(3);
        EXPECT_EQ(package->LoadedAssetCount(), 0u) << "the load's handle still holds its asset";
        EXPECT_EQ(reported, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(ResourceTest, PackageSetUpsInFlightEndWhenTheModuleIsGone) {
    Pack("v13", BuiltinDir());
    // The second set-up would start once the first is done, on the module that is gone by then.
    auto setUps = InitializedModule(PlayMode::OfflinePlayMode).InitPackages({"Mirrowen", "Second"});
    ModuleSystem::Shutdown();
    ASSERT_TRUE(frames.Until("the package set-ups", [&] { return setUps.IsCompleted(); }));
    EXPECT_FALSE(BundleSystem::TryGetPackage("Second"));
}

}  // namespace
}  // namespace ResourceTesting
