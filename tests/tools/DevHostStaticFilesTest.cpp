/*
 * Runs a real DevHost on the loopback address over a scratch folder and checks its static file
 * answers through an HTTP client. SetUp writes the files, starts the host and then connects, so a
 * test begins with its own folder, host and client. The tests cover whole files, byte ranges,
 * conditional resumes and paths that must not be served.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "tests/Support/ScratchDir.h"
#include "tools/devhost/DevHost.h"

using DevHostTool::DevHost;
using DevHostTool::DevHostConfig;

namespace {

const std::string Content = "0123456789abcdefghijklmnopqrstuvwxyz";  // 36 bytes

// Members are destroyed in reverse order: the client goes first, then the host, and the folder
// last, so the files outlive the server that reads them.
class DevHostStaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder.Write("storage/mirrowen_release/Version.json", R"({"AndroidVersion":{"rv":13,"v":20}})");
        _folder.Write("content/android/rv13/v20/bundle.bin", Content);
        _folder.Write("content/empty.bin", "");
        // Lies beside the two served folders, not in them, so an answer other than 404 for it
        // means that a path got out.
        _folder.Write("outside.txt", "secret");
        const nlohmann::json config = {
            {"static", {{{"urlPrefix", "/"}, {"dir", "storage"}}, {{"urlPrefix", "/cdn"}, {"dir", "content"}}}}};
        // Start must come before Port(), which tells the client where to connect. The relative
        // "dir" values are found below the scratch folder passed here.
        _host.Start(DevHostConfig::FromJson(config, _folder.Path()));
        _client = std::make_unique<httplib::Client>("127.0.0.1", _host.Port());
    }

    // The result is false when no answer came at all, so tests assert it before they read a status
    // or a body.
    httplib::Result Get(const std::string& path, httplib::Headers headers = {}) {
        return _client->Get(path.c_str(), headers);
    }

    TestSupport::ScratchDir _folder{"devhost-test"};
    DevHost _host;
    std::unique_ptr<httplib::Client> _client;
};

}  // namespace

// The prefix "/" matches the "/cdn" paths too, but "storage" has no "cdn" folder. Getting the
// bundle therefore shows that the longer prefix won.
TEST_F(DevHostStaticFilesTest, ServesWholeFilesWithValidatorsUnderTheLongestPrefix) {
    auto version = Get("/mirrowen_release/Version.json");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(version->body, R"({"AndroidVersion":{"rv":13,"v":20}})");
    EXPECT_EQ(version->get_header_value("Content-Type"), "application/json");

    auto bundle = Get("/cdn/android/rv13/v20/bundle.bin");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->status, 200);
    EXPECT_EQ(bundle->body, Content);
    EXPECT_EQ(bundle->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_FALSE(bundle->get_header_value("ETag").empty());
    EXPECT_FALSE(bundle->get_header_value("Last-Modified").empty());

    auto head = _client->Head("/cdn/android/rv13/v20/bundle.bin");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), "36");
    EXPECT_TRUE(head->body.empty());
}

TEST_F(DevHostStaticFilesTest, AnswersByteRanges) {
    struct Case {
        const char* range;
        int status;
        const char* contentRange;
        std::string body;
    };
    // With 36 bytes the last index is 35. A suffix of 4 starts at 36 - 4 = 32, a suffix of 100 is
    // cut to the whole file, and an end of 1000 is cut to 35. A start of 36 or a suffix of 0
    // selects no byte, hence 416 with just the total size.
    const Case cases[] = {
        {"bytes=2-5", 206, "bytes 2-5/36", "2345"},
        {"bytes=30-", 206, "bytes 30-35/36", "uvwxyz"},
        {"bytes=-4", 206, "bytes 32-35/36", "wxyz"},
        {"bytes=-100", 206, "bytes 0-35/36", Content},
        {"bytes=34-1000", 206, "bytes 34-35/36", "yz"},
        {"bytes=35-35", 206, "bytes 35-35/36", "z"},
        {"bytes=36-", 416, "bytes */36", ""},
        {"bytes=-0", 416, "bytes */36", ""},
        {"bytes=0-1,4-5", 200, "", Content},  // several ranges: the whole file
    };
    for (const Case& c : cases) {
        auto answer = Get("/cdn/android/rv13/v20/bundle.bin", {{"Range", c.range}});
        ASSERT_TRUE(answer) << c.range;
        EXPECT_EQ(answer->status, c.status) << c.range;
        // A missing header reads as "", which is what the 200 row expects.
        EXPECT_EQ(answer->get_header_value("Content-Range"), c.contentRange) << c.range;
        EXPECT_EQ(answer->body, c.body) << c.range;
    }
    // An empty file has no byte 0, so even the widest range cannot be met.
    auto empty = Get("/cdn/empty.bin", {{"Range", "bytes=0-"}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 416);
    EXPECT_EQ(empty->get_header_value("Content-Range"), "bytes */0");
}

TEST_F(DevHostStaticFilesTest, IfRangeResumesOnlyTheSameFile) {
    auto whole = Get("/cdn/android/rv13/v20/bundle.bin");
    ASSERT_TRUE(whole);
    // Both validators come from a live answer, so the matching rows hold whatever format the host
    // gives its tags.
    const std::string tag = whole->get_header_value("ETag");
    const std::string date = whole->get_header_value("Last-Modified");
    struct Case {
        std::string ifRange;
        int status;
    };
    const Case cases[] = {
        {tag, 206},
        {date, 206},
        {"\"another-version\"", 200},
        {"W/" + tag, 200},  // weak tags never allow a range
        {"Mon, 01 Jan 2001 00:00:00 GMT", 200},
    };
    for (const Case& c : cases) {
        auto answer = Get("/cdn/android/rv13/v20/bundle.bin", {{"Range", "bytes=10-"}, {"If-Range", c.ifRange}});
        ASSERT_TRUE(answer) << c.ifRange;
        EXPECT_EQ(answer->status, c.status) << c.ifRange;
        // A 206 carries the 26 bytes from "a" on; a validator that does not match gives all 36
        // bytes, so a client never joins parts of different files.
        EXPECT_EQ(answer->body, c.status == 206 ? Content.substr(10) : Content) << c.ifRange;
    }
}

TEST_F(DevHostStaticFilesTest, ServesNothingOutsideTheFolders) {
    // Two ways to climb out with "..", plain and percent-encoded, then a folder, a missing file
    // and a path that goes on below a file.
    for (const char* path : {"/cdn/../outside.txt", "/cdn/%2e%2e/outside.txt", "/cdn/android", "/nothing.bin",
                             "/cdn/android/rv13/v20/bundle.bin/x"}) {
        auto answer = Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
    }
    // The link's own path is inside the served folder and only its target is outside, so checking
    // the path text alone would not catch it.
    std::filesystem::create_symlink(_folder.Path() / "outside.txt", _folder.Path() / "content/link.txt");
    auto linked = Get("/cdn/link.txt");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->status, 404);
}
