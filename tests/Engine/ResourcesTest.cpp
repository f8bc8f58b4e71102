/*
 * Exercises loading text and settings by a path without extension, below a root folder that the
 * fixture places in a scratch directory. Each test writes the files it needs and then loads them,
 * which covers the order of extensions, defaults for absent fields, error messages and refused
 * paths. Loaded assets are cached by the resource system, which is shared by all tests here, so
 * the fixture resets it and the stage queue around them. Unloading is deferred work and takes
 * effect when the queue runs its stage.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Engine/Console/Console.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Resources/Resources.h"
#include "tests/Support/ScratchDir.h"

namespace fs = std::filesystem;
using Engine::Resources;

namespace ResourcesTestTypes {

// Settings files give the number, not the name: 1 reads as Fast.
enum class Mode { Off = 0, Fast = 1, Safe = 2 };

// Used both as a single nested object and as an array element, so that errors and defaults can be
// checked at either depth.
struct Endpoint {
    std::string host = "localhost";
    int port = 80;
    ENGINE_SETTINGS_FIELDS(host, port)
};

// Every field has a default that differs from what the tests write, so a kept default can be told
// from a value that was read.
struct SampleSetting {
    Mode mode = Mode::Safe;
    int retries = 3;
    float scale = 1.5f;
    bool enabled = true;
    std::string label = "default";
    Endpoint server;
    std::vector<std::string> hosts;
    std::vector<Endpoint> mirrors;
    // Lists the fields that are read from JSON, under these same names.
    ENGINE_SETTINGS_FIELDS(mode, retries, scale, enabled, label, server, hosts, mirrors)
};

}  // namespace ResourcesTestTypes

namespace {

using ResourcesTestTypes::Mode;
using ResourcesTestTypes::SampleSetting;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch / "Resources";
        Resources::SetRoot(root);
        // Unloading posts work to this queue; work left by an earlier test must not run in this
        // one.
        Engine::StageQueue::Reset();
    }
    void TearDown() override {
        Resources::ResetForTests();
        Engine::StageQueue::Reset();
    }
    // Creates missing folders, the root included, and replaces a file that already exists. The
    // stream is a temporary, so the file is closed before the call returns and can be loaded at
    // once.
    void Write(const fs::path& relative, const std::string& bytes) {
        fs::path file = root / relative;
        fs::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, which matters for contents that are not text.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    TestSupport::ScratchDir scratch{"resources"};
    fs::path root;
};

TEST_F(ResourcesTest, TextLoadsFromTheFirstExtensionThatExists) {
    Write("LoadTextJson/LoadText_en.json", "{\"title\":\"Loading\"}");
    Write("ThirdPartyConfig.txt", "ciphertext");
    // The length is passed because the data begins with a zero byte; without it the string would
    // end there and be empty.
    Write("Blob.bytes", std::string("\x00\xff\x10", 3));
    Write("Both.json", "from json");
    Write("Both.txt", "from txt");

    struct Case {
        const char* path;
        std::string text;
    };
    // "Both" shows that .json is tried before .txt. The last path shows that doubled slashes and
    // "." segments are tolerated.
    for (const Case& c : {Case{"LoadTextJson/LoadText_en", "{\"title\":\"Loading\"}"},
                          Case{"ThirdPartyConfig", "ciphertext"}, Case{"Blob", std::string("\x00\xff\x10", 3)},
                          Case{"Both", "from json"}, Case{"LoadTextJson//./LoadText_en", "{\"title\":\"Loading\"}"}}) {
        auto asset = Resources::LoadText(c.path);
        ASSERT_TRUE(asset) << c.path;
        EXPECT_EQ(asset->Text(), c.text) << c.path;
        EXPECT_EQ(asset->Bytes().size(), c.text.size()) << c.path;
    }
    // The name is the last path segment, without folders or extension.
    EXPECT_EQ(Resources::LoadText("LoadTextJson/LoadText_en")->Name(), "LoadText_en");
}

TEST_F(ResourcesTest, AMissingResourceIsNull) {
    fs::create_directories(root / "Folder.json");  // a folder is not a resource
    // The file exists, but .xml is not one of the extensions that are tried.
    Write("Other.xml", "<x/>");
    Engine::Console::Capture capture;
    EXPECT_FALSE(Resources::LoadText("Missing"));
    EXPECT_FALSE(Resources::LoadText("Folder"));
    EXPECT_FALSE(Resources::LoadText("Other"));
    EXPECT_FALSE(Resources::LoadSettings<SampleSetting>("Missing"));
    // Something simply absent is reported by the null result alone, unlike a refused path, which
    // logs an error.
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ResourcesTest, SettingsKeepDefaultsForMissingFieldsAndIgnoreUnknownOnes) {
    // A null label counts as missing. Each array element starts from the defaults of Endpoint, so
    // {"host": "m1"} still has port 80.
    Write("Sample.json", R"({"mode": 1, "retries": 5, "label": null, "unknown": [1, 2],
                            "server": {"port": 8080, "extra": true},
                            "hosts": ["a", "b"], "mirrors": [{"host": "m1"}, {"port": 81}]})");
    auto setting = Resources::LoadSettings<SampleSetting>("Sample");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->mode, Mode::Fast);
    EXPECT_EQ(setting->retries, 5);
    EXPECT_EQ(setting->scale, 1.5f);
    EXPECT_TRUE(setting->enabled);
    EXPECT_EQ(setting->label, "default");
    EXPECT_EQ(setting->server.host, "localhost");
    EXPECT_EQ(setting->server.port, 8080);
    EXPECT_EQ(setting->hosts, (std::vector<std::string>{"a", "b"}));
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(setting->mirrors.size(), 2u);
    EXPECT_EQ(setting->mirrors[0].host, "m1");
    EXPECT_EQ(setting->mirrors[0].port, 80);
    EXPECT_EQ(setting->mirrors[1].port, 81);
}

TEST_F(ResourcesTest, ABadSettingsFileIsAnErrorNamingTheResourceAndTheField) {
    // The expected text is only a part of the message; the resource name is checked separately.
    struct Case {
        const char* json;
        const char* expected;
    };
    // Errors carry the path to the field. In the mirrors case the empty first element is valid, so
    // the fault is at index 1 and reads mirrors[1].host.
    for (const Case& c : {Case{R"({"retries": "three"})", "retries: type must be number, but is string"},
                          Case{R"({"enabled": 1})", "enabled: type must be boolean, but is number"},
                          Case{R"({"server": {"port": "x"}})", "server.port: type must be number"},
                          Case{R"({"server": 5})", "server: must be an object, but is number"},
                          Case{R"({"mirrors": [{}, {"host": 7}]})", "mirrors[1].host: type must be string"},
                          Case{R"({"hosts": "a"})", "hosts: must be an array, but is string"},
                          Case{R"([1, 2])", "the settings must be an object, but is array"},
                          Case{R"({"retries": )", "is not valid JSON"}}) {
        // The same name is rewritten for every case. This works only because failed loads are not
        // cached; otherwise later cases would not see their own file.
        Write("Broken.json", c.json);
        try {
            Resources::LoadSettings<SampleSetting>("Broken");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const Engine::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find("Settings asset 'Broken'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Resources::CachedCount(), 0u);  // a failed load is not kept
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
    Write("Inside.txt", "inside");
    // The file really exists outside the root, so a null result comes from the refusal and not
    // from a missing file.
    std::ofstream(scratch / "Outside.txt") << "outside";
    for (const char* path : {"../Outside", "/etc/hostname", "Sub/../../Outside", "..", ""}) {
        // A new capture for each path, so that an error logged for one cannot satisfy the check
        // for the next.
        Engine::Console::Capture capture;
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        EXPECT_TRUE(capture.Contains("refused the resource path", Engine::LogType::Error)) << path;
    }
    EXPECT_TRUE(Resources::LoadText("Sub/../Inside") == nullptr);  // ".." is refused even when it stays inside
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsUnheldAssetsOnALaterFrame) {
    Write("Held.txt", "held");
    Write("Released.txt", "released");
    auto held = Resources::LoadText("Held");
    EXPECT_EQ(Resources::LoadText("Held"), held);  // the cache answers the same asset
    // The result is dropped at once, which leaves the cache as the sole holder of this asset.
    Resources::LoadText("Released");
    ASSERT_EQ(Resources::CachedCount(), 2u);

    Engine::AsyncOperationPtr unload = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(unload->IsDone());
    // The unload was queued for this stage. Until it runs, the operation is not done and both
    // assets are still cached.
    Engine::StageQueue::RunPending(Engine::FrameStage::EarlyUpdate);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(Resources::CachedCount(), 1u);
    EXPECT_EQ(Resources::LoadText("Held"), held);
}

}  // namespace
