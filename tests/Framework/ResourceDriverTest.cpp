// The resource driver's start-up and unloading policy, and the material
// helpers over asset references.
#include "Engine/Assets/Material.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetsSetHelper.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModuleDriver.h"

namespace ResourceTesting {
namespace {

class ResourceDriver : public ResourceTest {
protected:
    // Start runs in the first frame after the component is added, and only then does the driver
    // have a module. The driver returned here has already started.
    Engine::Handle<ResourceModuleDriver> StartDriver() {
        auto object = Engine::GameObject::Create("Driver");
        auto driver = object->AddComponent<ResourceModuleDriver>();
        Frame();  // Start
        return driver;
    }
};

TEST_F(ResourceDriver, StartPushesTheSettingsWithEditorSimulationReplacedByHost) {
    auto driver = StartDriver();
    ResourceModule& module = Module();
    EXPECT_EQ(module.GetPlayMode(), PlayMode::HostPlayMode);
    // The driver reports the replaced mode too, not just the module it pushed it to.
    EXPECT_EQ(driver->GetPlayMode(), PlayMode::HostPlayMode);
    EXPECT_EQ(module.GetEncryptionType(), EncryptionType::FileOffSet);
    EXPECT_EQ(module.DownloadingMaxNum(), 10);
    EXPECT_EQ(module.FailedTryAgain(), 3);
    EXPECT_EQ(module.AssetAutoReleaseInterval(), 60);
    EXPECT_EQ(module.AssetCapacity(), 64);
    EXPECT_EQ(module.AssetExpireTime(), 60);
    EXPECT_EQ(module.AssetPriority(), 0);
    // Stops the test when there is no package, since the next line reads through it.
    ASSERT_TRUE(module.DefaultPackage());
    EXPECT_EQ(module.DefaultPackage()->PackageName(), "Mirrowen");
}

// Before its start the driver has no module: the pool settings read as stored.
TEST_F(ResourceDriver, PoolSettingsBeforeTheStartReadTheStoredFields) {
    auto driver = Engine::GameObject::Create("Driver")->AddComponent<ResourceModuleDriver>();
    EXPECT_EQ(driver->AssetAutoReleaseInterval(), 60);
    EXPECT_EQ(driver->AssetCapacity(), 64);
    EXPECT_EQ(driver->AssetExpireTime(), 60);
    EXPECT_EQ(driver->AssetPriority(), 0);
    // Set before the start, these reach only the stored fields. Values other than the defaults of
    // 64 and 60 show that the start pushes what was set.
    driver->SetAssetCapacity(32);
    driver->SetAssetExpireTime(90);
    EXPECT_EQ(driver->AssetCapacity(), 32);
    EXPECT_EQ(driver->AssetExpireTime(), 90);
    Frame();  // Start: the stored values reach the module's pool
    EXPECT_EQ(Module().AssetCapacity(), 32);
    EXPECT_EQ(driver->AssetExpireTime(), 90);
}

TEST_F(ResourceDriver, ForcedRequestsAreServedOneUnloadAtATimeAndCollectWhenAsked) {
    auto driver = StartDriver();
    // Gives an unwanted unload some frames in which to show itself before one is asked for.
    Frames(3);
    EXPECT_FALSE(driver->IsUnloading());  // periodic unloading is off by default
    Module().OnLowMemory();               // a forced request with garbage collection
    driver->ForceUnloadUnusedAssets(false);
    Frame();
    EXPECT_TRUE(driver->IsUnloading());
    // The elapsed time starts over at zero when an unload begins.
    EXPECT_EQ(driver->LastUnloadUnusedAssetsOperationElapseSeconds(), 0);
    // Asked for while the first unload runs. It must neither start a second one alongside nor be
    // lost, so the test waits for one unload to end and then for another to begin.
    driver->ForceUnloadUnusedAssets(false);  // pending while the unload runs
    ASSERT_TRUE(frames.Until("the first unload's end", [&] { return !driver->IsUnloading(); }));
    ASSERT_TRUE(frames.Until(
        "the pending unload", [&] { return driver->IsUnloading(); }, 100))
        << "the pending request was dropped";
}

TEST_F(ResourceDriver, PeriodicUnloadStartsAfterTheLongInterval) {
    auto driver = StartDriver();
    // No forced request is made here, so the interval alone has to start the unload. It is cut to
    // 0.1 to keep the wait short.
    driver->SetEnablePeriodicUnloadUnusedAssets(true);
    driver->SetMaxUnloadUnusedAssetsInterval(0.1f);
    ASSERT_TRUE(frames.Until(
        "the periodic unload", [&] { return driver->IsUnloading(); }, 100));
}

class ResourceMaterials : public ResourceTest {
protected:
    // The materials are loaded by name, so the offline module has to be up before each test.
    void SetUp() override {
        ResourceTest::SetUp();
        OfflineModule();
    }
};

TEST_F(ResourceMaterials, MeshRendererGetsACopyAndTheLoadedMaterialIsGivenBackOnce) {
    auto object = Engine::GameObject::Create("Mesh");
    auto renderer = object->AddComponent<Engine::MeshRenderer>();
    AssetsSetHelper::SetMaterial(renderer, "Glow");
    ASSERT_TRUE(renderer->GetMaterial());
    auto pooled = Module().LoadAsset<Engine::Material>("Glow");
    // The renderer holds its own copy, so changes to it do not reach the pooled material that
    // others load.
    EXPECT_NE(renderer->GetMaterial(), pooled);
    // One use is held for the renderer and one by the LoadAsset above. UnloadAsset gives back the
    // second, and destroying the object gives back the first, which leaves 0.
    EXPECT_EQ(SpawnCount("Glow"), 2);
    Module().UnloadAsset(pooled);
    Engine::DestroyImmediate(object);
    EXPECT_EQ(SpawnCount("Glow"), 0);
}

TEST_F(ResourceMaterials, RefTwiceGivesBackTwiceAndALateAsyncMaterialGoesBackAtOnce) {
    auto object = Engine::GameObject::Create("Sprite");
    auto renderer = object->AddComponent<Engine::SpriteRenderer>();
    AssetsSetHelper::SetMaterial(renderer, "Glow");
    // A second reference from the same object to the same material counts separately, which makes
    // 2; destroying the object must give back both.
    AssetsSetHelper::SetSharedMaterial(object->AddComponent<Engine::MeshRenderer>(), "Glow");
    EXPECT_EQ(SpawnCount("Glow"), 2);
    auto image = Engine::GameObject::Create("Image")->AddComponent<Engine::Image>();
    // The last argument asks for an asynchronous load, and the image is destroyed on the next
    // line, before any frame has run.
    AssetsSetHelper::SetMaterial(image, "Glow", true);
    Engine::DestroyImmediate(Engine::Handle<Engine::GameObject>(&image->gameObject()));
    // Time for the late load to arrive. With its image gone the material goes straight back, so
    // the count stays at the 2 of the first object.
    Frames(5);
    EXPECT_EQ(SpawnCount("Glow"), 2);
    Engine::DestroyImmediate(object);
    EXPECT_EQ(SpawnCount("Glow"), 0);
    EXPECT_THROW(AssetsSetHelper::SetMaterial(Engine::Handle<Engine::Image>(), "Glow"), FrameworkException);
}

}  // namespace
}  // namespace ResourceTesting
