/*
 * Checks how a devhost configuration is read: JSON from a file becomes mounts, secrets, a price
 * catalogue and fault rules, and malformed input is refused with std::invalid_argument. A mount's
 * folder is resolved in one of three ways: a relative one from the folder of the file, an absolute
 * one as it stands, and one below {build} from the build tree. Two tests load the shipped
 * configuration as well, so edits to that file can break them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tests/Support/ScratchDir.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/DevHostConfig.h"
#include "tools/devhost/EmulatedBackend.h"

using DevHostTool::DevHostConfig;

TEST(DevHostConfig, ReadsAFileWithFoldersTakenFromItsOwnFolder) {
    TestSupport::ScratchDir folder{"devhost-test"};
    // The file lies in the subfolder run, so resolving "content" from the scratch root or the
    // working directory would give another path than the expected run/content.
    const auto file = folder.Write("run/devhost.json", R"({
        "port": 0,
        "static": [{"urlPrefix": "/cdn", "dir": "content"}, {"urlPrefix": "/", "dir": "/srv/storage"}],
        "secrets": {"backend": "s1"},
        "catalogue": {"coins": "0.99"},
        "faults": [{"path": "/v1/account/login", "status": 503, "times": 1}]
    })");
    const DevHostConfig config = DevHostConfig::LoadFile(file);
    ASSERT_EQ(config.staticMounts.size(), 2u);
    // A missing slash at the end of the prefix is added: "/cdn" is read as "/cdn/".
    EXPECT_EQ(config.staticMounts[0].urlPrefix, "/cdn/");
    EXPECT_EQ(config.staticMounts[0].dir, std::filesystem::absolute(folder.Path() / "run" / "content"));
    EXPECT_EQ(config.staticMounts[1].dir, "/srv/storage");
    EXPECT_EQ(config.secrets.at("backend"), "s1");
    EXPECT_EQ(config.catalogue.at("coins"), "0.99");
    ASSERT_EQ(config.faults.size(), 1u);
    EXPECT_EQ(config.faults[0].status, 503);
    EXPECT_EQ(config.faults[0].times, 1);
}

TEST(DevHostConfig, RefusesMalformedConfigurations) {
    TestSupport::ScratchDir folder{"devhost-test"};
    // Each text breaks one rule. For example, 70000 is above the highest port, 65535, and a price
    // has to be a string holding a number, so both "free" and the bare number 0.99 are refused.
    for (const char* text : {"not json", "[]", R"({"port": 70000})", R"({"port": "80"})",
                             R"({"static": [{"urlPrefix": "cdn/", "dir": "x"}]})", R"({"static": [{"dir": "x"}]})",
                             R"({"faults": [{"path": "/a", "delayMs": -1}]})",
                             R"({"faults": [{"path": "/a", "times": 0}]})", R"({"secrets": {"backend": 5}})",
                             R"({"catalogue": {"coins": "free"}})", R"({"catalogue": {"coins": 0.99}})"}) {
        const auto file = folder.Write("bad.json", text);
        EXPECT_THROW(DevHostConfig::LoadFile(file), std::invalid_argument) << text;
    }
    // A file that cannot be read throws the same type as a malformed one, so a caller needs a
    // single handler.
    EXPECT_THROW(DevHostConfig::LoadFile(folder.Path() / "missing.json"), std::invalid_argument);
}

TEST(DevHostConfig, TheShippedConfigurationStartsEveryServiceAndServesTheVersionFile) {
    const auto config = DevHostConfig::LoadFile(SHELL_SOURCE_DIR "/tools/devhost/devhost.json");
    EXPECT_TRUE(config.secrets.contains("backend"));
    EXPECT_TRUE(config.secrets.contains("experiment"));
    EXPECT_FALSE(config.catalogue.empty());

    // Declared before the host and therefore destroyed after it: the host goes down while the
    // backend installed into it still exists.
    DevHostTool::EmulatedBackend backend(config.catalogue);
    DevHostTool::DevHost host;
    backend.Install(host);
    host.Start(config);
    httplib::Client client("127.0.0.1", host.Port());
    auto version = client.Get("/mirrowen_release/Version.json");
    ASSERT_TRUE(version);
    ASSERT_EQ(version->status, 200);
    const auto json = nlohmann::json::parse(version->body);
    // These numbers come from the served Version.json and have to change together with it.
    EXPECT_EQ(json["AndroidVersion"]["rv"], 13);
    EXPECT_EQ(json["AndroidVersion"]["v"], 13);
}

TEST(DevHostConfig, BuildFoldersAreTakenFromTheBuildTreeOfTheDevhost) {
    TestSupport::ScratchDir folder{"devhost-test"};
    // The mounts differ in whether a path follows {build}: the first lands in the build tree, the
    // second stays a folder literally named {build} beside the file.
    const auto file = folder.Write("devhost.json", R"({
        "static": [{"urlPrefix": "/content/", "dir": "{build}/content/Mirrowen"}, {"urlPrefix": "/", "dir": "{build}"}]
    })");
    const DevHostConfig config = DevHostConfig::LoadFile(file);
    ASSERT_EQ(config.staticMounts.size(), 2u);
    EXPECT_EQ(config.staticMounts[0].dir, std::filesystem::path(SHELL_BINARY_DIR) / "content/Mirrowen");
    EXPECT_EQ(config.staticMounts[1].dir, folder.Path() / "{build}") << "only a folder below it names the build tree";

    // The shipped configuration serves the content this build tree packed.
    const auto shipped = DevHostConfig::LoadFile(SHELL_SOURCE_DIR "/tools/devhost/devhost.json");
    // Taken by position, so the content mount has to stay first in the shipped file.
    EXPECT_EQ(shipped.staticMounts.at(0).dir, std::filesystem::path(SHELL_BINARY_DIR) / "content/Mirrowen");
}
