/*
 * Loads assets, sub-assets and scenes from an offline package and follows their handles from
 * request to release. Async loads advance when Frame or Await pumps frames, while the sync calls
 * give a finished handle at once. A handle holds a use of its asset, and a loaded asset keeps its
 * bundle open. Giving back the last use makes both ready for unloading, which happens on request
 * or, with the auto-unload option, right away. Failures show in the handle's status and error
 * text.
 */
#include <unistd.h>

#include "BundleTestSupport.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Material.h"
#include "Engine/Assets/SceneAsset.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Resources/TextAsset.h"
#include "Engine/Scene/ObjectTemplate.h"

namespace BundleTests {
namespace {

using BundleLoad = BundleFixture;
using Engine::TypeOf;

TEST_F(BundleLoad, AsyncLoadsShareOneLoadAndFinishOnLaterFrames) {
    auto package = OfflinePackage();
    auto first = package->LoadAssetAsync<Engine::TextAsset>("Welcome");
    // The first request uses the address and this one the path. Both lead to the same asset, so
    // the package counts one loaded asset.
    auto second = package->LoadAssetAsync<Engine::TextAsset>("Texts/Welcome.txt");
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(package->LoadedAssetCount(), 1u);
    Frame();
    EXPECT_FALSE(first->IsDone());
    EXPECT_FLOAT_EQ(first->Progress(), 0.5f);
    Await(first);
    // Only the first handle was awaited; the second is done as well because the two share one
    // load.
    ASSERT_TRUE(second->IsDone());
    EXPECT_EQ(first->Status(), OperationStatus::Succeeded);
    EXPECT_EQ(first->AssetObject(), second->AssetObject());
    EXPECT_EQ(first->GetAssetObject<Engine::TextAsset>()->Text(), ReadText(SampleSource / "Texts/Welcome.txt"));
}

TEST_F(BundleLoad, EveryAssetKindDecodes) {
    auto package = OfflinePackage();
    auto clip = package->LoadAssetSync<Engine::AudioClip>("Click")->GetAssetObject<Engine::AudioClip>();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 8000);
    // 80 samples at 8000 Hz on one channel make a sound of 10 ms.
    EXPECT_EQ(clip->Samples(), 80u);
    auto window =
        package->LoadAssetSync<Engine::ObjectTemplate>("UILoadUpdate")->GetAssetObject<Engine::ObjectTemplate>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Document().at("name"), "UILoadUpdate");
    auto glow = package->LoadAssetSync<Engine::Material>("Glow")->GetAssetObject<Engine::Material>();
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->Shader(), "UI/Glow");
    EXPECT_FLOAT_EQ(*glow->GetFloat("_Intensity"), 1.5f);
    // The material gives its texture by name; the sheet itself is loaded by a request of its own
    // below.
    EXPECT_EQ(glow->GetTexture("_MainTex"), "Icons");
    auto sheet = package->LoadAssetSync<Engine::Sprite>("Icons")->GetAssetObject<Engine::Sprite>();
    ASSERT_TRUE(sheet);
    EXPECT_FLOAT_EQ(sheet->TextureRect().Width, 64);
}

TEST_F(BundleLoad, SubAssetsByName) {
    auto package = OfflinePackage();
    auto handle = package->LoadSubAssetsSync("Icons", TypeOf<Engine::Sprite>());
    ASSERT_EQ(handle->Status(), OperationStatus::Succeeded) << handle->LastError();
    EXPECT_EQ(handle->GetSubAssetObjects<Engine::Sprite>().size(), 2u);
    auto star = handle->GetSubAssetObject<Engine::Sprite>("Star");
    ASSERT_TRUE(star);
    // The star begins at 32, halfway across the sheet, whose full width is 64.
    EXPECT_FLOAT_EQ(star->TextureRect().X, 32);
    EXPECT_FLOAT_EQ(star->PivotY(), 0);
    // An unknown name and a known name asked for as the wrong type both give null, with no
    // exception.
    EXPECT_EQ(handle->GetSubAssetObject<Engine::Sprite>("Moon"), nullptr);
    EXPECT_EQ(handle->GetSubAssetObject<Engine::TextAsset>("Star"), nullptr);
}

TEST_F(BundleLoad, QueriesAndRefusedRequestsCarryTheirReason) {
    auto package = OfflinePackage();
    EXPECT_TRUE(package->CheckLocationValid("Welcome"));
    EXPECT_FALSE(package->CheckLocationValid("Nowhere"));
    const AssetInfo info = package->GetAssetInfo("Welcome");
    EXPECT_EQ(info.AssetPath, "Texts/Welcome.txt");
    // Types are compared by address, which works because TypeOf returns the same object for a type
    // each time.
    EXPECT_EQ(info.AssetType, &TypeOf<Engine::TextAsset>());
    EXPECT_FALSE(info.IsInvalid());
    EXPECT_TRUE(package->GetAssetInfo("Nowhere").IsInvalid());

    std::vector<std::string> preload;
    for (const auto& asset : package->GetAssetInfos("PRELOAD")) preload.push_back(asset.Address);
    EXPECT_EQ(preload, (std::vector<std::string>{"Welcome", "LoadText_en", "UILoadUpdate"}));
    // Three assets carry PRELOAD, so the second tag brings in four more.
    EXPECT_EQ(package->GetAssetInfos(std::vector<std::string>{"PRELOAD", "BuildIn"}).size(), 7u);
    EXPECT_FALSE(package->IsNeedDownloadFromRemote("Welcome"));

    // The capture must exist before the request, because an unknown location is logged during the
    // call itself. That handle is done at once but not valid, whereas the wrong type below has a
    // known location and keeps its reason in LastError.
    Engine::Console::Capture capture;
    auto missing = package->LoadAssetAsync("Nowhere");
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(missing->Status(), OperationStatus::Failed);
    EXPECT_TRUE(capture.Contains("The location is invalid : Nowhere", Engine::LogType::Error));
    auto wrongType = package->LoadAssetSync<Engine::AudioClip>("Welcome");
    EXPECT_EQ(wrongType->Status(), OperationStatus::Failed);
    EXPECT_NE(wrongType->LastError().find("not a Engine.AudioClip"), std::string::npos) << wrongType->LastError();
}

TEST_F(BundleLoad, UnusedAssetsAndBundlesAreUnloadedAndUnloadAllInvalidatesHandles) {
    auto package = OfflinePackage();
    auto kept = package->LoadAssetSync("Welcome");
    package->LoadAssetSync("Icons")->Dispose();
    // Disposing the Icons handle only gives back its use. The asset and its bundle stay loaded
    // until the unload request below.
    EXPECT_EQ(package->LoadedAssetCount(), 2u);
    EXPECT_EQ(package->LoadedBundleCount(), 2u);
    Await(package->UnloadUnusedAssetsAsync());
    EXPECT_EQ(package->LoadedAssetCount(), 1u);
    EXPECT_EQ(package->LoadedBundleCount(), 1u);
    EXPECT_TRUE(kept->IsValid());

    // Unlike the unload of unused assets, this one ignores live handles: `kept` still exists but
    // loses its asset and becomes invalid.
    Await(package->UnloadAllAssetsAsync());
    EXPECT_FALSE(kept->IsValid());
    EXPECT_EQ(kept->AssetObject(), nullptr);
    EXPECT_EQ(package->LoadedBundleCount(), 0u);
    EXPECT_TRUE(package->LoadAssetSync("Welcome")->AssetObject());  // loads again afresh
}

TEST_F(BundleLoad, AutoUnloadDropsABundleWhenItsLastAssetGoes) {
    OfflinePlayModeParameters parameters;
    parameters.AutoUnloadBundleWhenUnused = true;
    auto package = OfflinePackage(parameters);
    auto a = package->LoadAssetSync("Welcome");
    auto b = package->LoadAssetSync("Credits");
    a->Dispose();
    // The handle of Credits is still in use, so the bundle stays open after the first one goes.
    EXPECT_EQ(package->LoadedBundleCount(), 1u);
    b.reset();  // a handle that goes away gives its use back too
    // No unload request and no frame comes in between, so the bundle is dropped during the release
    // itself.
    EXPECT_EQ(package->LoadedBundleCount(), 0u);
    EXPECT_EQ(package->LoadedAssetCount(), 0u);
}

TEST_F(BundleLoad, SceneHandlesHandOverSuspendActivateAndUnload) {
    std::vector<std::string> events;
    // The scene work itself is left to these hooks, so recording their calls shows what was asked
    // for and in which order. The bool results report success back to the handle.
    BundleSystem::SetSceneHooks({
        [&](const Engine::SceneAsset& scene, LoadSceneMode mode) {
            events.push_back("load " + scene.Name() + (mode == LoadSceneMode::Additive ? " additive" : " single"));
        },
        [&](const std::string& name) {
            events.push_back("activate " + name);
            return true;
        },
        [&](const std::string& name) {
            events.push_back("unload " + name);
            return true;
        },
    });
    auto package = OfflinePackage();
    auto scene = package->LoadSceneAsync("Main", LoadSceneMode::Additive, true);
    // Five frames let the load go as far as it can. The last argument above keeps it suspended, so
    // it waits at 0.9 and the load hook has not run yet.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(scene->IsDone());
    EXPECT_FLOAT_EQ(scene->Progress(), 0.9f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(scene->UnSuspend());
    // No frame is pumped after UnSuspend, so the load finishes inside that call.
    ASSERT_TRUE(scene->IsDone());
    EXPECT_NE(scene->SceneObject()->Json().find("Board"), std::string::npos);
    EXPECT_TRUE(scene->ActivateScene());
    auto unload = scene->UnloadAsync();
    Await(unload);
    EXPECT_EQ(unload->Status(), OperationStatus::Succeeded);
    EXPECT_FALSE(scene->IsValid());
    // An exact comparison, which also shows that each hook ran just once.
    EXPECT_EQ(events, (std::vector<std::string>{"load Main additive", "activate Main", "unload Main"}));

    auto missing = package->LoadSceneSync("NoScene");
    EXPECT_EQ(missing->Status(), OperationStatus::Failed);
    // A failed request still returns a handle, and activating it answers false without throwing.
    EXPECT_FALSE(missing->ActivateScene());
}

}  // namespace
}  // namespace BundleTests
