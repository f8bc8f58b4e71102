// The resource extension's sprite requests against the real resource module
// over packed content: the newest request on a target wins, one location
// is pooled once, atlas sprites hold their atlas once per object, requests
// outlive a component destroyed under them, and the set-asset pool goes
// first at quit.
#include <gtest/gtest.h>

#include "Engine/Console/Console.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/SpriteRenderer.h"
#include "Engine/Ui/Image.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolBase.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/ResourceExtComponent.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/SetSpriteExtensions.h"

namespace ResourceExtSpriteTest {

using namespace ResourceTesting;

class ResourceExtSprites : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // The sample content with a second sprite beside "Icons".
        const fs::path source = root / "source-ext";
        fs::copy(SampleSource, source, fs::copy_options::recursive);
        WriteText(source / "Sprites" / "Gems.sprite.json",
                  R"({"width": 32, "height": 32, "sprites": [{"name": "Ruby", "rect": [0, 0, 32, 32]}]})");
        std::string description = ReadText(source / "package.json");
        const std::string icons = R"({"path": "Sprites/Icons.sprite.json"})";
        description.replace(description.find(icons), icons.size(), icons + R"(, {"path": "Sprites/Gems.sprite.json"})");
        WriteText(source / "package.json", description);
        Pack("v13", BuiltinDir(), source);
        SetUpPackage(InitializedModule(PlayMode::OfflinePlayMode));

        ext = Engine::GameObject::Create("ResourceExt")->AddComponent<ResourceExtComponent>();
        ASSERT_TRUE(frames.Until("the sprite pool", [&] { return ext->AssetItemPool() != nullptr; }));
    }

    void TearDown() override {
        if (ext) Engine::DestroyImmediate(Engine::Handle<Engine::Component>(ext.Get()));  // its pool goes first
        ResourceTest::TearDown();
    }

    static Engine::Handle<Engine::Image> NewImage(const std::string& name) {
        return Engine::GameObject::Create(name)->AddComponent<Engine::Image>();
    }
    // Uses of assets the asset pool counts, over every asset.
    static int AssetUses() {
        int uses = 0;
        for (const auto& info : dynamic_cast<ObjectPoolBase*>(Module().AssetPool())->GetAllObjectInfos())
            uses += info.SpawnCount();
        return uses;
    }
    static int SetAssetSpawnCount(const std::string& location) {
        for (const auto& info :
             dynamic_cast<ObjectPoolBase*>(ResourceExtComponent::Instance()->AssetItemPool())->GetAllObjectInfos())
            if (info.Name() == location) return info.SpawnCount();
        return -1;
    }

    // The atlas sprite request, run to its end on the frame clock.
    template <class Target>
    void SetSubSprite(Target target, const std::string& location, const std::string& sprite) {
        auto task = ext->SetSubSprite(target, location, sprite);
        ASSERT_TRUE(frames.Until("the task", [&] { return task.IsCompleted(); }));
        ASSERT_FALSE(task.IsFaulted());
    }

    Engine::Handle<ResourceExtComponent> ext;
};

TEST_F(ResourceExtSprites, TheSecondOfTwoRequestsOnOneImageShowsAndTheFirstIsHandedBack) {
    auto image = NewImage("Icon");
    SetSpriteExtensions::SetSpriteAsync(image, "Icons");
    SetSpriteExtensions::SetSpriteAsync(image, "Gems");
    ASSERT_TRUE(
        frames.Until("the sprite set", [&] { return ResourceExtComponent::PendingCount() == 0 && image->sprite(); }));
    Frames(5);
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->Name(), "Gems");
    EXPECT_EQ(AssetUses(), 1);  // only the shown sprite is held
    EXPECT_EQ(SetAssetSpawnCount("Gems"), 1);
    EXPECT_EQ(SetAssetSpawnCount("Icons"), -1);
}

TEST_F(ResourceExtSprites, ImagesOfOneLocationShareOnePoolItem) {
    auto first = NewImage("First"), second = NewImage("Second");
    SetSpriteExtensions::SetSpriteAsync(first, "Icons");
    SetSpriteExtensions::SetSpriteAsync(second, "Icons");
    ASSERT_TRUE(frames.Until("both sprites", [&] { return first->sprite() && second->sprite(); }));
    EXPECT_EQ(first->sprite(), second->sprite());
    EXPECT_EQ(SetAssetSpawnCount("Icons"), 2);
    EXPECT_EQ(AssetUses(), 1);
    EXPECT_EQ(ResourceExtComponent::PendingCount(), 0u);  // the waiter completed, leaving nothing pending
}

TEST_F(ResourceExtSprites, AnImageGivenAnotherSpriteIsReleasedAtTheNextCheck) {
    auto image = NewImage("Icon");
    SetSpriteExtensions::SetSprite(image, "Icons");
    ASSERT_TRUE(image->sprite());
    SetSpriteExtensions::SetSprite(image, "Gems");
    EXPECT_EQ(ext->AssignmentCount(), 2u);
    Frame();
    EXPECT_EQ(ext->AssignmentCount(), 2u);  // not at once
    ext->ReleaseUnused();
    EXPECT_EQ(ext->AssignmentCount(), 1u);
    EXPECT_EQ(SetAssetSpawnCount("Icons"), 0);
}

// The older of two requests for one location on one image, cancelled by the
// newer, leaves the newer's pending state alone.
TEST_F(ResourceExtSprites, TheSameSpriteAskedTwiceOnOneImageShows) {
    auto image = NewImage("Icon");
    SetSpriteExtensions::SetSpriteAsync(image, "Icons");
    SetSpriteExtensions::SetSpriteAsync(image, "Icons");
    ASSERT_TRUE(frames.Until("every pending sprite load", [&] { return ResourceExtComponent::PendingCount() == 0; }));
    Frames(3);
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->Name(), "Icons");
    EXPECT_EQ(SetAssetSpawnCount("Icons"), 1);
    EXPECT_EQ(AssetUses(), 1);
}

TEST_F(ResourceExtSprites, ASynchronousRequestDuringAnAsynchronousLoadOfItsLocationSharesOneItem) {
    auto first = NewImage("First"), second = NewImage("Second");
    Engine::Console::Capture console;
    SetSpriteExtensions::SetSpriteAsync(first, "Icons");
    SetSpriteExtensions::SetSprite(second, "Icons");
    ASSERT_TRUE(second->sprite());
    ASSERT_TRUE(frames.Until("the first sprite", [&] { return first->sprite() != nullptr; }));
    EXPECT_EQ(first->sprite(), second->sprite());
    EXPECT_EQ(SetAssetSpawnCount("Icons"), 2);
    EXPECT_EQ(AssetUses(), 1);  // the asynchronous load's own use went back
    EXPECT_EQ(ResourceExtComponent::PendingCount(), 0u);
    EXPECT_FALSE(console.Contains("already in object pool"));
}

// The component goes (its scene unloaded) while a load, a waiter for that
// load and an atlas load are under way: they end without touching it, and
// what was loaded goes back. The memory checker sees the difference.
TEST_F(ResourceExtSprites, RequestsUnderWayWhenTheComponentGoesEndWithoutIt) {
    auto first = NewImage("First"), second = NewImage("Second"), atlas = NewImage("Atlas");
    SetSpriteExtensions::SetSpriteAsync(first, "Icons");
    SetSpriteExtensions::SetSpriteAsync(second, "Icons");
    SetSpriteExtensions::SetSubSpriteAsync(atlas, "Gems", "Ruby");
    Frame();
    Engine::Console::Capture console;
    Engine::DestroyImmediate(Engine::Handle<Engine::Component>(ext.Get()));
    Frames(30);
    EXPECT_FALSE(first->sprite());
    EXPECT_FALSE(second->sprite());
    EXPECT_FALSE(atlas->sprite());
    EXPECT_EQ(ResourceExtComponent::PendingCount(), 0u);
    EXPECT_EQ(AssetUses(), 0);
    EXPECT_TRUE(console.Messages(Engine::LogType::Error).empty());
}

TEST_F(ResourceExtSprites, AtlasSpritesHoldTheirAtlasOncePerObjectUntilItGoes) {
    auto image = NewImage("Icon");
    SetSubSprite(image, "Icons", "Coin");
    SetSubSprite(image, "Icons", "Star");  // a second sprite of the same atlas
    ASSERT_TRUE(image->sprite());
    EXPECT_EQ(image->sprite()->Name(), "Star");
    EXPECT_EQ(ext->SubSpriteReferenceCount("Icons"), 1);

    auto renderer = Engine::GameObject::Create("Renderer")->AddComponent<Engine::SpriteRenderer>();
    SetSubSprite(renderer, "Icons", "Coin");
    EXPECT_EQ(ext->SubSpriteReferenceCount("Icons"), 2);
    // Moved to another atlas, the marker lets go of the first at once.
    SetSubSprite(renderer, "Gems", "Ruby");
    EXPECT_EQ(ext->SubSpriteReferenceCount("Icons"), 1);
    EXPECT_EQ(ext->SubSpriteReferenceCount("Gems"), 1);

    Engine::DestroyImmediate(Engine::Handle<Engine::GameObject>(&image->gameObject()));
    EXPECT_EQ(ext->SubSpriteReferenceCount("Icons"), 0);
    EXPECT_FALSE(ext->HoldsSubAssets("Icons"));
    EXPECT_TRUE(ext->HoldsSubAssets("Gems"));
    ext->DeleteReference("");  // ignored
    ext->DeleteReference("Gems");
    EXPECT_FALSE(ext->HoldsSubAssets("Gems"));
}

TEST_F(ResourceExtSprites, AtlasRequestsForAnUnknownLocationOrSpriteFail) {
    struct Case {
        const char* location;
        const char* sprite;
        const char* error;
    };
    for (const Case& c :
         {Case{"Nowhere", "Coin", "Invalid location: Nowhere"}, Case{"Icons", "Moon", "Invalid sprite name: Moon"}}) {
        auto image = NewImage("Icon");
        auto task = ext->SetSubSprite(image, c.location, c.sprite);
        ASSERT_TRUE(frames.Until("the task", [&] { return task.IsCompleted(); }));
        ASSERT_TRUE(task.IsFaulted()) << c.location;
        try {
            std::rethrow_exception(task.Exception());
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_FALSE(image->sprite());
    }
}

TEST_F(ResourceExtSprites, AtQuitTheSetAssetPoolGoesBeforeTheAssetPool) {
    auto image = NewImage("Icon");
    SetSpriteExtensions::SetSprite(image, "Icons");
    ASSERT_EQ(AssetUses(), 1);
    Engine::Console::Capture console;
    ext->OnApplicationQuit();  // as the application's quit does, before the modules shut down
    EXPECT_EQ(AssetUses(), 0);
    EXPECT_NO_THROW(ModuleSystem::Shutdown());
    EXPECT_FALSE(console.Contains("Can not find target"));
}

}  // namespace ResourceExtSpriteTest
