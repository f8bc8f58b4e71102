// The scene module over packed content with three scenes ("Main", "Level"
// and "Side"): the main scene replaced, sub-scenes loaded and unloaded, the
// refusals with their texts, and an unload the scene system turns down.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "Engine/Bundles/SceneManagerHooks.h"
#include "Engine/Scene/SceneManager.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Module/SceneModule/SceneModule.h"

namespace SceneModuleTest {
namespace {

using namespace ResourceTesting;
using Engine::LoadSceneMode;
using Engine::SceneManager;

class SceneModuleTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // The extra scenes go into a copy under the test's own root, so the sample folder shared
        // with other tests is not changed.
        const fs::path source = root / "source-scenes";
        fs::copy(SampleSource, source, fs::copy_options::recursive);
        WriteText(source / "Scenes" / "Level.scene.json", R"({"name": "Level", "objects": [{"name": "Tiles"}]})");
        WriteText(source / "Scenes" / "Side.scene.json", R"({"name": "Side", "objects": [{"name": "Panel"}]})");
        std::string description = ReadText(source / "package.json");
        const std::string main = R"({"path": "Scenes/Main.scene.json"})";
        // The two new entries go right behind the Main entry. The search needs that entry spelled
        // exactly like this, spaces included: if it is not found, find gives npos and replace
        // throws std::out_of_range, which fails the setup.
        description.replace(description.find(main), main.size(),
                            main + R"(, {"path": "Scenes/Level.scene.json"}, {"path": "Scenes/Side.scene.json"})");
        WriteText(source / "package.json", description);
        // Packing comes after the scene files and package.json are written, because the package is
        // built from this folder.
        Pack("v13", BuiltinDir(), source);
        SetUpPackage(InitializedModule(PlayMode::OfflinePlayMode));
        scenes = ModuleSystem::GetModule<ISceneModule>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test dereferences a null
        // module.
        ASSERT_NE(scenes, nullptr);
    }
    void TearDown() override {
        ModuleSystem::Shutdown();
        // The hooks are static state of the bundle system. One test below replaces the unload
        // hook, and without this reset its refusal would carry over into later tests.
        BundleSystem::SetSceneHooks(Engine::Bundles::SceneManagerHooks());
        ResourceTest::TearDown();
    }

    // The message of the task's failure; empty when it did not fail.
    template <class T>
    static std::string Failure(const Engine::Task<T>& task) {
        // A task that is still running also gives an empty text. Comparing with an expected
        // message therefore proves at the same time that the task has already failed.
        if (!task.IsFaulted()) return {};
        try {
            // An exception_ptr can only be read by throwing it again. Something not derived from
            // std::exception would leave this function and fail the test.
            std::rethrow_exception(task.Exception());
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    Engine::Scene LoadSub(const std::string& location) {
        return Finish(scenes->LoadSceneAsync(location, LoadSceneMode::Additive));
    }

    // Borrowed from the module system, which TearDown shuts down before the base fixture cleans
    // up.
    ISceneModule* scenes = nullptr;
};

TEST_F(SceneModuleTest, MainSceneLoadReplacesThePreviousMainScene) {
    Engine::Scene main = Finish(scenes->LoadSceneAsync("Main"));
    ASSERT_TRUE(main.IsValid());
    EXPECT_EQ(scenes->CurrentMainSceneName(), "Main");
    EXPECT_TRUE(scenes->IsMainScene("Main"));

    Engine::Scene level = Finish(scenes->LoadSceneAsync("Level"));
    ASSERT_TRUE(level.IsValid());
    EXPECT_EQ(scenes->CurrentMainSceneName(), "Level");
    // The engine's scene list and the module's own record are separate, so the disappearance of
    // Main is checked in both.
    EXPECT_FALSE(SceneManager::GetSceneByName("Main").IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Level");
    EXPECT_TRUE(scenes->IsContainScene("Level"));
    EXPECT_FALSE(scenes->IsContainScene("Main"));
}

TEST_F(SceneModuleTest, MainSceneLoadWhileTheMainSceneStillLoadsFailsAndTheCallbackFormDoesNothing) {
    auto loading = scenes->LoadSceneAsync("Main");
    // The refusals below need a main scene that is still loading. If this load finished within the
    // call, the second one would be a plain replacement and the test would prove nothing.
    ASSERT_FALSE(loading.IsCompleted());
    auto refused = scenes->LoadSceneAsync("Level");
    // No frame has run since the call, so the task has to come back already failed. The text names
    // the scene being loaded, not the refused one.
    EXPECT_EQ(Failure(refused), "Could not load MainScene while loading. CurrentMainScene: Main.");
    bool called = false;
    // This form returns no task that could carry the error, so the only visible sign of the
    // refusal is that the callback stays silent.
    scenes->LoadScene("Level", LoadSceneMode::Single, false, 100, [&](Engine::Scene) { called = true; });
    EXPECT_TRUE(Finish(std::move(loading)).IsValid());
    // The extra frames give a wrongly queued callback time to show up after the first load is
    // done.
    Frames(3);
    EXPECT_FALSE(called);
    // The refusals left nothing behind: the same location loads normally now.
    EXPECT_TRUE(Finish(scenes->LoadSceneAsync("Level")).IsValid());
}

TEST_F(SceneModuleTest, SubSceneLoadedTwiceIsRefusedAndStillUnloads) {
    ASSERT_TRUE(LoadSub("Side").IsValid());
    EXPECT_TRUE(scenes->IsContainScene("Side"));
    auto again = scenes->LoadSceneAsync("Side", LoadSceneMode::Additive);
    EXPECT_EQ(Failure(again), "Could not load subScene while already loaded. Scene: Side");
    bool called = false;
    // The capture starts after the refused task form, so the empty log speaks for the callback
    // form alone: it neither calls back nor logs.
    Engine::Console::Capture log;
    scenes->LoadScene("Side", LoadSceneMode::Additive, false, 100, [&](Engine::Scene) { called = true; });
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Entries().empty());

    // The two refused loads must leave the record of the first one intact, or this unload would
    // find nothing to work on.
    EXPECT_TRUE(Finish(scenes->UnloadAsync("Side")));
    EXPECT_FALSE(scenes->IsContainScene("Side"));
    EXPECT_FALSE(SceneManager::GetSceneByName("Side").IsValid());
}

TEST_F(SceneModuleTest, LoadOfALocationStillBeingHandledIsLoggedAndAnswersAnEmptyScene) {
    auto first = scenes->LoadSceneAsync("Side", LoadSceneMode::Additive);
    Engine::Console::Capture log;
    auto second = scenes->LoadSceneAsync("Side", LoadSceneMode::Additive);
    // Here the first load is still under way, and the answer differs from that for a scene already
    // loaded: the task succeeds at once but holds an invalid scene. A caller has to look at the
    // scene, not just at the state of the task.
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(second.Result().IsValid());
    EXPECT_TRUE(log.Contains("Could not load scene while loading. Scene: Side", Engine::LogType::Error));
    EXPECT_TRUE(Finish(std::move(first)).IsValid());
}

TEST_F(SceneModuleTest, UnloadOfASceneNotLoadedIsRefused) {
    ASSERT_TRUE(Finish(scenes->LoadSceneAsync("Main")).IsValid());
    {
        Engine::Console::Capture log;
        // Both locations are unknown as sub-scenes and are turned down with a plain false and no
        // log entry, in contrast to the swept-away scene further down, which is logged as an
        // error.
        EXPECT_FALSE(Finish(scenes->UnloadAsync("Nowhere")));
        EXPECT_FALSE(Finish(scenes->UnloadAsync("Main")));  // the main scene is no sub-scene
        EXPECT_TRUE(log.Entries().empty());
    }
    // A sub-scene that a main-scene load has swept away.
    ASSERT_TRUE(LoadSub("Side").IsValid());
    // Loading Level as the main scene removes Side without any unload call to the module, so the
    // module has to notice by itself that Side is gone.
    ASSERT_TRUE(Finish(scenes->LoadSceneAsync("Level")).IsValid());
    Engine::Console::Capture log;
    EXPECT_FALSE(Finish(scenes->UnloadAsync("Side")));
    EXPECT_TRUE(log.Contains("Could not unload Scene while not loaded. Scene: Side", Engine::LogType::Error));
    bool called = false;
    scenes->Unload("Side", [&] { called = true; });
    Frames(3);
    EXPECT_FALSE(called);
}

// A sub-scene a main-scene load swept away, and one whose load failed, are
// no longer recorded: each loads again, in both forms.
TEST_F(SceneModuleTest, ASweptOrFailedSubSceneIsForgottenAndLoadsAgain) {
    // Polls frame by frame and returns an invalid scene when the load does not succeed, so the
    // same helper serves locations that load and those that cannot.
    auto load = [&](const std::string& location) {
        auto task = scenes->LoadSceneAsync(location, LoadSceneMode::Additive);
        EXPECT_TRUE(frames.Until("the task", [&] { return task.IsCompleted(); })) << location;
        // This also holds for the unknown location: such a load ends without a fault and is told
        // apart only by its invalid scene.
        EXPECT_EQ(Failure(task), "") << location;
        return task.IsCompletedSuccessfully() ? task.Result() : Engine::Scene();
    };
    ASSERT_TRUE(load("Side").IsValid());
    auto main = scenes->LoadSceneAsync("Main");
    ASSERT_TRUE(frames.Until("the main scene", [&] { return main.IsCompleted(); }));
    ASSERT_FALSE(SceneManager::GetSceneByName("Side").IsValid());
    EXPECT_FALSE(scenes->IsContainScene("Side"));
    EXPECT_TRUE(load("Side").IsValid());

    EXPECT_FALSE(load("Nowhere").IsValid());
    EXPECT_FALSE(scenes->IsContainScene("Nowhere"));
    EXPECT_FALSE(load("Nowhere").IsValid());  // refused as unknown again, not as already loaded

    // The second main-scene load sweeps Side away again, which puts the callback form below in the
    // same starting position as the task form had above.
    main = scenes->LoadSceneAsync("Level");
    ASSERT_TRUE(frames.Until("the main scene", [&] { return main.IsCompleted(); }));
    bool called = false;
    // The flag takes the validity of the scene, so a callback with an invalid scene does not end
    // the wait and the test fails.
    scenes->LoadScene("Side", LoadSceneMode::Additive, false, 100,
                      [&](Engine::Scene scene) { called = scene.IsValid(); });
    EXPECT_TRUE(frames.Until("the callback", [&] { return called; }));
}

TEST_F(SceneModuleTest, FailedUnloadReportsFailureAndTheSubSceneStaysListed) {
    // Two sub-scenes are loaded so that each unload form meets a scene on which no unload has been
    // tried yet.
    ASSERT_TRUE(LoadSub("Side").IsValid());
    ASSERT_TRUE(LoadSub("Level").IsValid());
    auto hooks = Engine::Bundles::SceneManagerHooks();
    // Only the unload hook is replaced and the others keep their defaults. The swap follows the
    // loads, so these run under the normal hooks.
    hooks.Unload = [](const std::string&) { return false; };  // the scene system turns it down
    BundleSystem::SetSceneHooks(hooks);

    EXPECT_FALSE(Finish(scenes->UnloadAsync("Side")));
    // The module may drop its record only after the engine has really unloaded the scene.
    // Otherwise a scene still present would no longer be listed.
    EXPECT_TRUE(scenes->IsContainScene("Side"));
    bool called = false;
    scenes->Unload("Level", [&] { called = true; });
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(scenes->IsContainScene("Level"));
}

}  // namespace
}  // namespace SceneModuleTest
