// The resource extension's sprite requests against the real resource module
// over packed content: the newest request on a target wins, one location
// is pooled once, and the set-asset pool goes first at quit.
#include <gtest/gtest.h>

#include "Engine/Console/Console.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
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
        ASSERT_TRUE(FramesUntil([&] { return ext->AssetItemPool() != nullptr; }));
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

    Engine::Handle<ResourceExtComponent> ext;
};

TEST_F(ResourceExtSprites, TheSecondOfTwoRequestsOnOneImageShowsAndTheFirstIsHandedBack) {
    auto image = NewImage("Icon");
    SetSpriteExtensions::SetSpriteAsync(image, "Icons");
    SetSpriteExtensions::SetSpriteAsync(image, "Gems");
    ASSERT_TRUE(FramesUntil([&] { return ResourceExtComponent::PendingCount() == 0 && image->sprite(); }));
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
    ASSERT_TRUE(FramesUntil([&] { return first->sprite() && second->sprite(); }));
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
