/*
 * Checks that scene files and templates nested too deeply, or holding huge wrong values, fail with
 * short, exact errors. Two limits are involved: 100 levels of scene objects and 256 levels of raw
 * JSON. Helper functions build the deep documents from the inside out, and the tests load them and
 * compare the exception text. A failed scene load must also leave the scene that was loaded before
 * it in place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Bundles/AssetDecoder.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/SceneManager.h"

namespace SceneReadLimitsTest {

// Has one integer field, which gives the error for a wrong component field something to report on.
struct Counter : Engine::Behaviour {
    int count = 0;
    void SerializeFields(Engine::FieldSerializer& f) override { f.Field("count", count); }
};

}  // namespace SceneReadLimitsTest

ENGINE_REGISTER_COMPONENT(SceneReadLimitsTest::Counter, Engine::Behaviour);

namespace SceneReadLimitsTest {
namespace {

using nlohmann::json;

class SceneReadLimits : public ::testing::Test {
protected:
    void SetUp() override { Engine::Application::ResetForTests(); }
    void TearDown() override { Engine::Application::ResetForTests(); }

    // Loads in Single mode, so a success replaces the current scene, while a failure must leave it
    // alone.
    static Engine::Scene Load(const json& document) {
        return Engine::SceneManager::LoadSceneFromDocument("Test", "Test.json", document,
                                                           Engine::LoadSceneMode::Single);
    }
    // The message of the FormatException that loading `document` throws.
    static std::string LoadError(const json& document) {
        try {
            Load(document);
        } catch (const Engine::FormatException& e) {
            return e.what();
        }
        return "loaded";
    }
};

// A scene of one chain of objects, `depth` objects deep.
json Chain(int depth) {
    json object = {{"name", "n"}};
    for (int level = 1; level < depth; ++level)
        object = {{"name", "n"}, {"children", json::array({std::move(object)})}};
    return {{"objects", json::array({std::move(object)})}};
}

// `depth` arrays, one inside the other.
json NestedArrays(int depth) {
    json value = json::array();
    for (int level = 1; level < depth; ++level) value = json::array({std::move(value)});
    return value;
}

TEST_F(SceneReadLimits, ObjectsNestedDeeperThanTheLimitFailTheLoadAndChangeNothing) {
    Load(json::parse(R"({"objects": [{"name": "Kept"}]})"));
    std::string deepest = "n";  // the path of the hundredth object
    // One name plus 99 additions makes 100 segments. The error names this object, the last one
    // within the limit, because its children are the ones too deep.
    for (int i = 1; i < 100; ++i) deepest += "/n";
    EXPECT_EQ(LoadError(Chain(101)), "Test.json: '" + deepest + "' has objects nested deeper than 100 levels.");
    // Same message as for 101, so the reader stops at the limit however much deeper the document
    // goes.
    EXPECT_EQ(LoadError(Chain(20000)), "Test.json: '" + deepest + "' has objects nested deeper than 100 levels.");
    // A Single load would have replaced this object; finding it shows that the failure came before
    // anything was unloaded.
    EXPECT_TRUE(Engine::GameObject::Find("Kept"));

    Load(Chain(100));  // as deep as a scene may go
    EXPECT_TRUE(Engine::GameObject::Find(deepest));
}

TEST_F(SceneReadLimits, FilesNestingJsonDeeperThanTheLimitAreFormatErrors) {
    // The process id keeps test runs going on at the same time from sharing a file.
    auto file = std::filesystem::temp_directory_path() / ("scene-limits-" + std::to_string(::getpid()) + ".json");
    struct Case {
        int depth;  // of arrays and objects, the template's own object included
        bool reads;
    };
    for (const Case& c : {Case{256, true}, Case{257, false}, Case{100000, false}}) {
        // The outer object is one level and the brackets are the rest: a depth of 256 writes 255
        // of them. The stream closes at the end of the statement, before the file is read.
        std::ofstream(file) << "{\"name\": \"t\", \"extra\": " << std::string(c.depth - 1, '[')
                            << std::string(c.depth - 1, ']') << "}";
        try {
            Engine::ObjectTemplate::Load(file.string());
            EXPECT_TRUE(c.reads) << c.depth;
        } catch (const Engine::FormatException& e) {
            EXPECT_FALSE(c.reads) << c.depth;
            EXPECT_EQ(std::string(e.what()),
                      "'" + file.string() + "' is not valid JSON: it nests deeper than 256 levels.")
                << c.depth;
        }
    }
    std::filesystem::remove(file);
}

// A scene of one object whose `key` holds `value`; built by moves, since a
// copy of a deep value recurses as deep.
json SceneWith(const char* key, json value) {
    json object = {{"name", "c"}};
    // With the key "name" this replaces the name set above, so the object has no usable name and
    // the error shows '?' instead.
    object[key] = std::move(value);
    json objects = json::array();
    objects.push_back(std::move(object));
    json document = json::object();
    document["objects"] = std::move(objects);
    return document;
}

TEST_F(SceneReadLimits, ErrorsQuoteAWrongValueCutShort) {
    json numbers = json::array();
    for (int i = 0; i < 10000; ++i) numbers.push_back(i);
    // The first 80 characters of the value and then three dots: the bracket is 1, the numbers 0 to
    // 9 with commas 20, 10 to 28 with commas 57, and 29 another 2.
    const std::string cut = "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29...";
    struct Case {
        const char* name;
        json document;
        std::string message;
    };
    // In the deep case the four dots at the end are the three of the cut and the full stop of the
    // sentence.
    const Case cases[] = {
        {"a short value", SceneWith("name", 5), "Test.json: '?' has a 'name' of the wrong type: 5."},
        {"a long value", SceneWith("name", numbers), "Test.json: '?' has a 'name' of the wrong type: " + cut + "."},
        {"a deep value", SceneWith("name", NestedArrays(100000)),
         "Test.json: '?' has a 'name' of the wrong type: " + std::string(80, '[') + "...."},
        {"a field",
         SceneWith("components", {{{"type", "SceneReadLimitsTest.Counter"}, {"fields", {{"count", numbers}}}}}),
         "Test.json: Field 'count' of SceneReadLimitsTest.Counter on 'c' must be an integer, not " + cut + "."},
    };
    // By reference, since copying the deep document would recurse through all its levels.
    for (const Case& c : cases) EXPECT_EQ(LoadError(c.document), c.message) << c.name;
}

}  // namespace
}  // namespace SceneReadLimitsTest

namespace SceneReadLimitsTest {
namespace {

// A template shipped in a content package is parsed under the same nesting
// limit as a scene file, before anything recurses over it.
TEST(PackageTemplateLimits, DeeplyNestedTemplateFailsToDecode) {
    // The brackets are left open. The expected error is still the one about depth, so the limit
    // must strike before the parser reaches the end of the text.
    std::string text = "{\"name\":\"deep\",\"fields\":";
    for (int i = 0; i < 100000; ++i) text += '[';
    const Engine::Bundles::Bytes bytes(text.begin(), text.end());
    try {
        Engine::Bundles::AssetDecoder::Decode("ObjectTemplate", "Templates/Deep.json", bytes);
        FAIL() << "a template nested 100,000 deep decoded";
    } catch (const Engine::Exception& e) {
        // The outer message names the template and the inner one gives the reason; both must be
        // there.
        EXPECT_NE(std::string(e.what()).find("Template 'Templates/Deep.json' is malformed:"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("nests deeper than 256 levels"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace SceneReadLimitsTest
