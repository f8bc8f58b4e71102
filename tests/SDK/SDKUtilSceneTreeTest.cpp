/*
 * Checks the scene tree helpers on small hierarchies of game objects: searching, counting and
 * removing children, binding components and changing parents. Each test builds its tree from
 * objects made in the global application, which the fixture resets before and after. Tests compare
 * handles, because a handle turns false once its object is destroyed, and destruction waits for
 * the end of a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/SceneTree.h"

namespace SDKUtilSceneTest {
// An empty component for the Bind test. It sits in a named namespace so that the registration
// below can refer to it by its full name.
struct Marker : Engine::Behaviour {};
}  // namespace SDKUtilSceneTest

ENGINE_REGISTER_COMPONENT(SDKUtilSceneTest::Marker, Engine::Behaviour);

namespace SDKUtil = DadodeZOZ::Core::SDKUtil;
using Engine::GameObject;
using Engine::Handle;
using SDKUtilSceneTest::Marker;

namespace {

class SDKUtilSceneTree : public ::testing::Test {
protected:
    void SetUp() override { Engine::Application::ResetForTests(); }
    void TearDown() override { Engine::Application::ResetForTests(); }

    // Children are appended in call order, and the search test relies on this order.
    static Handle<GameObject> Child(Handle<GameObject> parent, const std::string& name) {
        Handle<GameObject> child = GameObject::Create(name);
        child->transform().SetParent(&parent->transform());
        return child;
    }
};

TEST_F(SDKUtilSceneTree, FindChildSearchesDepthFirstBelowTheObject) {
    // Root ─ A ─ A1 "Target"
    //      └ B "Target"
    Handle<GameObject> root = GameObject::Create("Target");
    // A is attached before b, so the search reaches the "Target" below A before the one directly
    // under the root.
    Handle<GameObject> a = Child(root, "A");
    Handle<GameObject> a1 = Child(a, "Target");
    Handle<GameObject> b = Child(root, "Target");

    EXPECT_EQ(SDKUtil::FindChild(root, "Target"), a1);  // A's subtree comes before B
    EXPECT_EQ(SDKUtil::FindChild(a, "Target"), a1);
    EXPECT_EQ(SDKUtil::FindChild(a1, "Target"), nullptr);    // the object itself is not tested
    EXPECT_EQ(SDKUtil::FindChild(root, "target"), nullptr);  // exact names
    EXPECT_EQ(SDKUtil::FindChild(nullptr, "Target"), nullptr);

    std::vector<std::string> tested;
    auto found = SDKUtil::FindChildInCondition(root, [&](GameObject& o) {
        // Two objects are called "Target", so the one below A gets a suffix to tell them apart in
        // the list.
        tested.push_back(o.Name() + (o.transform().Parent() == &a->transform() ? "@A" : ""));
        // Compares addresses and not names, so the first "Target" is passed over and the search
        // goes on to b.
        return &o == b.Get();
    });
    EXPECT_EQ(found, b);
    // The root is called "Target" too but is not in the list, since testing starts with its
    // children.
    EXPECT_EQ(tested, (std::vector<std::string>{"A", "Target@A", "Target"}));
}

TEST_F(SDKUtilSceneTree, ActiveChildrenAreCountedByTheirOwnFlag) {
    Handle<GameObject> parent = GameObject::Create("Parent");
    for (int i = 0; i < 300; ++i) Child(parent, "c" + std::to_string(i));
    // One of 300 children is switched off, which leaves 299.
    parent->transform().GetChild(5).gameObject().SetActive(false);
    EXPECT_EQ(SDKUtil::GetActiveChildCount(parent->transform()), 299);

    // Children of an inactive parent still count when their own flag is set.
    parent->SetActive(false);
    EXPECT_EQ(SDKUtil::GetActiveChildCount(parent->transform()), 299);
}

TEST_F(SDKUtilSceneTree, RemoveAllChildrenDestroysThemAtTheEndOfTheFrame) {
    Handle<GameObject> parent = GameObject::Create("Parent");
    Handle<GameObject> first = Child(parent, "first");
    Handle<GameObject> grandChild = Child(first, "grand");
    Child(parent, "second");

    SDKUtil::RemoveAllChildren(parent);
    EXPECT_TRUE(first);  // deferred
    Engine::Application::StepFrame(0.016f);
    // StepFrame has carried out the pending destruction, and the parent no longer lists the
    // children.
    EXPECT_EQ(parent->transform().ChildCount(), 0);
    EXPECT_FALSE(first);
    // The grandchild was not named in the call; it goes together with its parent.
    EXPECT_FALSE(grandChild);
    EXPECT_TRUE(parent);
    // A null object is accepted and nothing happens.
    SDKUtil::RemoveAllChildren(nullptr);
}

TEST_F(SDKUtilSceneTree, BindFindsOrAddsTheComponent) {
    Handle<GameObject> object = GameObject::Create("Holder");
    // Without the second argument Bind only looks, so it gives an empty handle and adds nothing.
    EXPECT_FALSE(SDKUtil::Bind<Marker>(&object->transform()));
    Handle<Marker> made = SDKUtil::Bind<Marker>(&object->transform(), true);
    ASSERT_TRUE(made);
    // The component now exists, so asking to add it returns the same one; the count below confirms
    // there is no second.
    EXPECT_EQ(SDKUtil::Bind<Marker>(&object->transform(), true), made);
    EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);
    // Even with the add flag, a null transform gives an empty handle.
    EXPECT_FALSE(SDKUtil::Bind<Marker>(nullptr, true));
}

TEST_F(SDKUtilSceneTree, ChangeParentMovesAndResetsTheLocalPose) {
    Handle<GameObject> parent = GameObject::Create("Parent");
    Handle<GameObject> moved = GameObject::Create("Moved");
    Handle<GameObject> kept = GameObject::Create("Kept");
    // Both objects get a pose that differs from the default in position, rotation and scale, so a
    // reset of each can be seen.
    for (Handle<GameObject> o : {moved, kept}) {
        o->transform().SetLocalPosition({1, 2, 3});
        o->transform().SetLocalRotation({0, 0.7071f, 0, 0.7071f});
        o->transform().SetLocalScale({2, 2, 2});
    }

    SDKUtil::ChangeParent(moved->transform(), &parent->transform());
    // The last argument turns the reset off: the parent changes, but the local position stays at
    // 1, 2, 3.
    SDKUtil::ChangeParent(kept->transform(), &parent->transform(), false);

    EXPECT_EQ(moved->transform().Parent(), &parent->transform());
    EXPECT_EQ(moved->transform().LocalPosition(), (Engine::Vector3{0, 0, 0}));
    EXPECT_EQ(moved->transform().LocalRotation(), Engine::Quaternion::Identity());
    EXPECT_EQ(moved->transform().LocalScale(), Engine::Vector3::One());
    EXPECT_EQ(kept->transform().Parent(), &parent->transform());
    EXPECT_EQ(kept->transform().LocalPosition(), (Engine::Vector3{1, 2, 3}));

    // Kept still has its scale of 2 from the loop, so reading one afterwards shows that Reset
    // works without a change of parent.
    SDKUtil::Reset(&kept->transform());
    EXPECT_EQ(kept->transform().LocalScale(), Engine::Vector3::One());
    SDKUtil::Reset(nullptr);
}

}  // namespace
