/*
 * Turns JSON scene documents into live objects and checks the results: fields and defaults, lookup
 * by path and type, cloning, switching scenes and the parent-child order. Most tests load one
 * shared document tree, then look objects up again by path or type. A global list records which
 * components woke up and with which label, which shows both what was activated and that fields
 * were filled in first. Scenes and objects are global engine state, so the fixture resets the
 * application around every test. Several tests make a load fail on purpose and check that the
 * previous scene is untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/SceneManager.h"
#include "tests/Support/ScratchDir.h"

namespace SceneTest {

// A plain struct, not a component. Having its own SerializeFields is what lets it appear as a
// nested object inside a component's fields.
struct Limits {
    int maxCount = 5;
    // Holds an entry by default, so a list that was left alone can be told from one that was
    // emptied.
    std::vector<std::string> names{"default"};
    void SerializeFields(Engine::FieldSerializer& f) {
        f.Field("maxCount", maxCount);
        f.Field("names", names);
    }
};

// One "object:label" entry for each Settings that woke, in order.
std::vector<std::string> awakened;

// One field for each kind of value the tests read. The names given to Field are the JSON keys, and
// a key that is absent leaves the initial value standing.
struct Settings : Engine::Behaviour {
    int frameRate = 120;
    float gameSpeed = 1;
    bool neverSleep = true;
    std::string label = "none";
    Limits limits;
    void SerializeFields(Engine::FieldSerializer& f) override {
        f.Field("frameRate", frameRate);
        f.Field("gameSpeed", gameSpeed);
        f.Field("neverSleep", neverSleep);
        f.Field("label", label);
        f.Field("limits", limits);
    }
    // Records the label as it is at this moment. "UICanvas:canvas" instead of "UICanvas:none"
    // proves that the fields are read before Awake runs.
    void Awake() override { awakened.push_back(gameObject().Name() + ":" + label); }
};

struct Marker : Engine::Behaviour {};

}  // namespace SceneTest

// Documents refer to the registered types with a dot, as in "SceneTest.Settings".
ENGINE_REGISTER_COMPONENT(SceneTest::Settings, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(SceneTest::Marker, Engine::Behaviour);

namespace SceneTest {

using nlohmann::json;

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        awakened.clear();
    }
    void TearDown() override { Engine::Application::ResetForTests(); }

    // Goes through the same entry for every test; the name also yields the file name that is
    // passed along with the document.
    static Engine::Scene Load(const json& document, Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single,
                              const std::string& name = "Test") {
        return Engine::SceneManager::LoadSceneFromDocument(name, name + ".json", document, mode);
    }
};

// Two roots. Under the first are an active child with some fields set and an inactive child; the
// second root has a component type that is not registered.
const json kTree = json::parse(R"({
  "objects": [
    { "name": "UIRoot",
      "components": [ { "type": "SceneTest.Marker" } ],
      "children": [
        { "name": "UICanvas", "position": [1, 2, 3],
          "components": [ { "type": "SceneTest.Settings",
                            "fields": { "frameRate": 60, "label": "canvas", "unknown": [1, 2],
                                        "limits": { "maxCount": 9 } } } ] },
        { "name": "Hidden", "active": false,
          "components": [ { "type": "SceneTest.Settings", "enabled": false } ] } ] },
    { "name": "Second", "components": [ { "type": "No.Such.Component" } ] }
  ]
})");

TEST_F(Scenes, FileTreeBecomesObjectsWithFieldsAndDefaults) {
    Engine::Console::Capture capture;
    Engine::Scene scene = Load(kTree);
    // The unknown component does not cost its object: "Second" is still created, and a warning is
    // logged at the end of the test.
    EXPECT_EQ(scene.RootCount(), 2);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene(), scene);

    auto canvas = Engine::GameObject::Find("UIRoot/UICanvas");
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->transform().LocalPosition(), (Engine::Vector3{1, 2, 3}));
    auto settings = canvas->GetComponent<Settings>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->frameRate, 60);
    EXPECT_EQ(settings->label, "canvas");
    EXPECT_FLOAT_EQ(settings->gameSpeed, 1);  // missing: default kept
    EXPECT_EQ(settings->limits.maxCount, 9);  // nested struct
    EXPECT_EQ(settings->limits.names, std::vector<std::string>{"default"});

    // Reached through the parent's transform, because GameObject::Find passes over inactive
    // objects while Transform::Find does not.
    auto hidden = canvas->transform().Parent()->Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject().ActiveSelf());
    EXPECT_FALSE(hidden->gameObject().GetComponent<Settings>()->Enabled());
    EXPECT_EQ(awakened, std::vector<std::string>{"UICanvas:canvas"});  // inactive objects do not wake
    EXPECT_TRUE(capture.Contains("No.Such.Component", Engine::LogType::Warning));
}

TEST_F(Scenes, WrongFieldTypeFailsTheLoadAndLeavesEverythingAsItWas) {
    // Something that a successful Single load would remove, to be checked after each failure.
    Engine::Scene before =
        Load(json::parse(R"({"objects": [{"name": "Kept"}]})"), Engine::LoadSceneMode::Single, "Before");
    struct Case {
        const char* fields;
        const char* message;
    };
    // No value is converted to fit: a fraction is no integer, 1 is no boolean and true is no
    // number. A nested field is named by its dotted path.
    for (const Case& c : std::vector<Case>{{R"({"frameRate": "fast"})", "'frameRate'"},
                                           {R"({"frameRate": 1.5})", "'frameRate'"},
                                           {R"({"neverSleep": 1})", "'neverSleep'"},
                                           {R"({"limits": {"maxCount": true}})", "'limits.maxCount'"},
                                           {R"({"label": 3})", "'label'"}}) {
        // One object, "Bad", with one Settings component that carries the fields of the case.
        json document = {{"objects",
                          {{{"name", "Bad"},
                            {"components", {{{"type", "SceneTest.Settings"}, {"fields", json::parse(c.fields)}}}}}}}};
        try {
            Load(document);
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const Engine::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The old scene is still valid and "Bad" does not exist, so the faulty document was
        // rejected without swapping scenes or leaving half-built objects behind.
        EXPECT_TRUE(before.IsValid()) << c.fields;
        EXPECT_TRUE(Engine::GameObject::Find("Kept")) << c.fields;
        EXPECT_FALSE(Engine::GameObject::Find("Bad")) << c.fields;
    }
    // No Settings woke in any of the failed loads.
    EXPECT_TRUE(awakened.empty());
}

TEST_F(Scenes, FindByPathSeesOnlyActiveObjects) {
    Load(kTree);
    // The leading slash is optional; the next test of a root name does without it.
    EXPECT_TRUE(Engine::GameObject::Find("/UIRoot/UICanvas"));
    EXPECT_TRUE(Engine::GameObject::Find("Second"));
    EXPECT_FALSE(Engine::GameObject::Find("UIRoot/Hidden"));
    EXPECT_FALSE(Engine::GameObject::Find("UIRoot/Missing"));
    EXPECT_FALSE(Engine::GameObject::Find("UICanvas"));  // not a root
}

TEST_F(Scenes, FindObjectOfTypeAnswersTheFirstActiveOne) {
    // With no scene loaded the answer is an empty handle.
    EXPECT_FALSE(Engine::FindObjectOfType<Settings>());
    Load(kTree);
    auto found = Engine::FindObjectOfType<Settings>();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->label, "canvas");
    // Deactivating the object is enough to hide its component from the search; nothing is
    // destroyed.
    Engine::GameObject::Find("UIRoot/UICanvas")->SetActive(false);
    EXPECT_FALSE(Engine::FindObjectOfType<Settings>());  // the other one is on an inactive object
}

TEST_F(Scenes, InstantiateCopiesTheTreeAndWakesTheCopies) {
    Load(kTree);
    auto root = Engine::GameObject::Find("UIRoot");
    // Changes the live component, so the clone can have these names only if it is copied from the
    // object and not built again from the document.
    root->transform().Find("UICanvas")->gameObject().GetComponent<Settings>()->limits.names = {"a", "b"};
    // Forgets the wake-up caused by the load, which would look just like the one expected from the
    // clone.
    awakened.clear();
    auto copy = Engine::Instantiate(root);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Name(), "UIRoot(Clone)");
    EXPECT_NE(copy, root);
    // Looked up below the copy, since a search by path from the top could find the original.
    Engine::Transform* canvas = copy->transform().Find("UICanvas");
    ASSERT_NE(canvas, nullptr);
    auto settings = canvas->gameObject().GetComponent<Settings>();
    EXPECT_EQ(settings->frameRate, 60);
    EXPECT_EQ(settings->limits.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(canvas->LocalPosition(), (Engine::Vector3{1, 2, 3}));
    EXPECT_FALSE(copy->transform().Find("Hidden")->gameObject().ActiveSelf());
    // A single entry: the clone of the inactive child stays asleep, as its original does.
    EXPECT_EQ(awakened, std::vector<std::string>{"UICanvas:canvas"});
    EXPECT_TRUE(copy->GetComponent<Marker>());

    // Instantiate also accepts a template, here with a parent for the new object.
    auto child =
        Engine::Instantiate(Engine::ObjectTemplate(json::parse(R"({"name": "Row"})"), "row"), &copy->transform());
    EXPECT_EQ(&child->transform().Parent()->gameObject(), copy.Get());
}

TEST_F(Scenes, SingleLoadKeepsOnlyDontDestroyOnLoadObjects) {
    Load(kTree, Engine::LoadSceneMode::Single, "First");
    auto kept = Engine::GameObject::Find("Second");
    auto dropped = Engine::GameObject::Find("UIRoot");
    // Moves the object out of its scene into one named "DontDestroyOnLoad", which is what saves it
    // from the Single load below.
    Engine::DontDestroyOnLoad(kept);
    EXPECT_EQ(kept->scene().Name(), "DontDestroyOnLoad");

    Engine::Console::Capture capture;
    // The refusal is only a warning. The child stays under UIRoot and goes away with it.
    Engine::DontDestroyOnLoad(Engine::GameObject::Find("UIRoot/UICanvas"));  // a child: refused
    EXPECT_TRUE(capture.Contains("only works for root GameObjects", Engine::LogType::Warning));

    Engine::Scene additive =
        Load(json::parse(R"({"objects": [{"name": "Extra"}]})"), Engine::LoadSceneMode::Additive, "Extra");
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().Name(), "First");
    // First and Extra. The scene that holds the kept object is not counted.
    EXPECT_EQ(Engine::SceneManager::SceneCount(), 2);

    // A Single load removes both loaded scenes, the additive one included, and makes the new one
    // active.
    Engine::Scene next =
        Load(json::parse(R"({"objects": [{"name": "Fresh"}]})"), Engine::LoadSceneMode::Single, "Next");
    EXPECT_TRUE(kept);
    // A handle to a destroyed object tests as false, so it can still be asked after the load.
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(additive.IsValid());
    EXPECT_EQ(Engine::SceneManager::GetActiveScene(), next);
    EXPECT_EQ(Engine::SceneManager::SceneCount(), 1);
    EXPECT_TRUE(Engine::GameObject::Find("Fresh"));

    // The last counted scene can be unloaded as well; the kept object does not depend on it.
    EXPECT_TRUE(Engine::SceneManager::UnloadScene(next));
    EXPECT_FALSE(Engine::GameObject::Find("Fresh"));
    EXPECT_TRUE(kept);
}

TEST_F(Scenes, BuildScenesLoadFromFilesByIndexNameOrPath) {
    const TestSupport::ScratchDir scratch("scene-test");
    const auto& folder = scratch.Path();
    std::filesystem::create_directories(folder / "Scenes");
    std::ofstream(folder / "Scenes/Boot.json") << R"({"objects": [{"name": "BootRoot"}]})";
    std::ofstream(folder / "Scenes/Broken.json") << "{ not json";
    // Build indices follow this list: Boot is 0, Broken 1 and Gone 2. Gone is listed but has no
    // file, so that loading it fails on reading and not on the lookup.
    Engine::SceneManager::SetBuildScenes(folder.string(),
                                         {"Scenes/Boot.json", "Scenes/Broken.json", "Scenes/Gone.json"});

    // The name is the file name without folder and extension.
    EXPECT_EQ(Engine::SceneManager::GetSceneNameByBuildIndex(0), "Boot");
    Engine::Scene boot = Engine::SceneManager::LoadScene(0);
    EXPECT_EQ(boot.Name(), "Boot");
    EXPECT_EQ(boot.BuildIndex(), 0);
    EXPECT_TRUE(Engine::GameObject::Find("BootRoot"));
    // The listed path works in place of the index and is reported back unchanged.
    EXPECT_EQ(Engine::SceneManager::LoadScene("Scenes/Boot.json").Path(), "Scenes/Boot.json");

    // A file that is there but cannot be parsed gives the more specific exception type.
    EXPECT_THROW(Engine::SceneManager::LoadScene("Broken"), Engine::FormatException);
    EXPECT_THROW(Engine::SceneManager::LoadScene("Gone"), Engine::Exception);
    EXPECT_THROW(Engine::SceneManager::LoadScene("Unlisted"), Engine::Exception);
    // Outside the valid indices 0 to 2.
    EXPECT_THROW(Engine::SceneManager::LoadScene(7), Engine::Exception);
    EXPECT_TRUE(Engine::GameObject::Find("BootRoot"));  // failed loads changed nothing
}

TEST_F(Scenes, TransformHierarchyKeepsOrderAndRefusesCycles) {
    auto parent = Engine::GameObject::Create("P");
    std::vector<Engine::Handle<Engine::GameObject>> kids;
    for (const char* name : {"a", "b", "c"}) {
        kids.push_back(Engine::GameObject::Create(name));
        // SetParent reports whether it was accepted, and new children are added at the end, which
        // gives a, b, c.
        ASSERT_TRUE(kids.back()->transform().SetParent(&parent->transform()));
    }
    // The order becomes c, a, b, so "a" moves from index 0 to index 1.
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(parent->transform().GetChild(0).gameObject().Name(), "c");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    // Hanging an object below its own child or below itself would close a loop, so both are
    // refused and the hierarchy stays as it is.
    EXPECT_FALSE(parent->transform().SetParent(&kids[0]->transform()));
    EXPECT_FALSE(parent->transform().SetParent(&parent->transform()));
    // With three children the valid indices are 0 to 2.
    EXPECT_THROW(parent->transform().GetChild(3), Engine::ArgumentOutOfRangeException);

    // Takes the children along at once, without waiting for a frame.
    Engine::DestroyImmediate(parent);
    for (auto& kid : kids) EXPECT_FALSE(kid);
}

}  // namespace SceneTest
