#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/tools/TempFolder.h"
#include "tools/devhost/DevHostConfig.h"

using DevHostTool::DevHostConfig;

TEST(DevHostConfig, ReadsAFileWithFoldersTakenFromItsOwnFolder) {
    TempFolder folder;
    const auto file = folder.Write("run/devhost.json", R"({
        "port": 0,
        "static": [{"urlPrefix": "/cdn", "dir": "content"}, {"urlPrefix": "/", "dir": "/srv/storage"}],
        "secrets": {"backend": "s1"},
        "faults": [{"path": "/v1/account/login", "status": 503, "times": 1}]
    })");
    const DevHostConfig config = DevHostConfig::LoadFile(file);
    ASSERT_EQ(config.staticMounts.size(), 2u);
    EXPECT_EQ(config.staticMounts[0].urlPrefix, "/cdn/");
    EXPECT_EQ(config.staticMounts[0].dir, std::filesystem::absolute(folder.Path() / "run" / "content"));
    EXPECT_EQ(config.staticMounts[1].dir, "/srv/storage");
    EXPECT_EQ(config.secrets.at("backend"), "s1");
    ASSERT_EQ(config.faults.size(), 1u);
    EXPECT_EQ(config.faults[0].status, 503);
    EXPECT_EQ(config.faults[0].times, 1);
}

TEST(DevHostConfig, RefusesMalformedConfigurations) {
    TempFolder folder;
    for (const char* text : {"not json", "[]", R"({"port": 70000})", R"({"port": "80"})",
                             R"({"static": [{"urlPrefix": "cdn/", "dir": "x"}]})", R"({"static": [{"dir": "x"}]})",
                             R"({"faults": [{"path": "/a", "delayMs": -1}]})",
                             R"({"faults": [{"path": "/a", "times": 0}]})", R"({"secrets": {"backend": 5}})"}) {
        const auto file = folder.Write("bad.json", text);
        EXPECT_THROW(DevHostConfig::LoadFile(file), std::invalid_argument) << text;
    }
    EXPECT_THROW(DevHostConfig::LoadFile(folder.Path() / "missing.json"), std::invalid_argument);
}
