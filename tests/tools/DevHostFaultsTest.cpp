/*
 * Checks the faults of a devhost that serves two small files, with no backend installed. Start()
 * sets the files and the fault rules up, Status() requests a file, and Control() replaces the
 * rules while the host runs. Every test has to call Start() first, because there is no client
 * before it.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "tests/Support/ScratchDir.h"
#include "tools/devhost/DevHost.h"

using DevHostTool::DevHost;
using DevHostTool::DevHostConfig;

namespace {

class DevHostFaultsTest : public ::testing::Test {
protected:
    // The relative folder "files" is resolved from the scratch folder given to FromJson. The
    // client comes last, since the port is asked from the started host.
    void Start(nlohmann::json faults) {
        _folder.Write("files/a.txt", "alpha");
        _folder.Write("files/b.txt", "beta");
        const nlohmann::json config = {{"static", {{{"urlPrefix", "/"}, {"dir", "files"}}}}, {"faults", faults}};
        _host.Start(DevHostConfig::FromJson(config, _folder.Path()));
        _client = std::make_unique<httplib::Client>("127.0.0.1", _host.Port());
    }

    // -1 means that no answer came, which sets a dropped connection apart from an error status.
    int Status(const char* path) {
        auto answer = _client->Get(path);
        return answer ? answer->status : -1;
    }

    httplib::Result Control(const std::string& body) { return _client->Post("/__control", body, "application/json"); }

    // Members are destroyed in reverse order: the client first, then the host, and last the folder
    // the host serves from.
    TestSupport::ScratchDir _folder{"devhost-test"};
    DevHost _host;
    std::unique_ptr<httplib::Client> _client;
};

}  // namespace

TEST_F(DevHostFaultsTest, FailureStatusForItsPathAndOnlyAsOftenAsAsked) {
    // The rule for /a.txt is used up after two requests and the file itself comes back; the one
    // for /b.txt has no "times" and keeps answering.
    Start({{{"path", "/a.txt"}, {"status", 503}, {"times", 2}}, {{"path", "/b.txt"}, {"status", 500}}});
    EXPECT_EQ(Status("/a.txt"), 503);
    EXPECT_EQ(Status("/a.txt"), 503);
    EXPECT_EQ(Status("/a.txt"), 200);
    EXPECT_EQ(Status("/b.txt"), 500);
    EXPECT_EQ(Status("/b.txt"), 500);
}

TEST_F(DevHostFaultsTest, DropClosesTheConnectionWithoutAnAnswer) {
    Start({{{"path", "/a.txt"}, {"drop", true}, {"times", 1}}});
    auto dropped = _client->Get("/a.txt");
    ASSERT_FALSE(dropped);
    // Read and not Connection: the host accepted the connection and closed it without a response.
    EXPECT_EQ(dropped.error(), httplib::Error::Read);
    auto next = _client->Get("/a.txt");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "alpha");
}

TEST_F(DevHostFaultsTest, DelayHoldsTheAnswerAndStopDoesNotWaitForIt) {
    Start({{{"path", "/a.txt"}, {"delayMs", 60000}}, {{"path", "/b.txt"}, {"delayMs", 1}, {"times", 1}}});
    // A delay alone keeps the answer itself.
    auto late = _client->Get("/b.txt");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->body, "beta");

    // 0 seconds plus 200,000 microseconds: the client gives up after 0.2 s, long before the 60 s
    // delay is over.
    _client->set_read_timeout(0, 200'000);
    auto held = _client->Get("/a.txt");
    ASSERT_FALSE(held);
    EXPECT_EQ(held.error(), httplib::Error::Read);
    // The minute-long delay is still pending inside the host; stopping interrupts it.
    _host.Stop();
}

TEST_F(DevHostFaultsTest, ControlEndpointReplacesTheFaults) {
    Start({{{"path", "/a.txt"}, {"status", 503}}});
    // The rule for /__control is accepted but does not take effect: the commands below still get
    // 400 and 200. If it did, the faults could not be removed any more.
    auto set = Control(R"({"faults": [{"path": "/b.txt", "status": 404}, {"path": "/__control", "status": 500}]})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    // The new list replaces the old one instead of adding to it, so /a.txt is served again.
    EXPECT_EQ(Status("/a.txt"), 200);
    EXPECT_EQ(Status("/b.txt"), 404);

    // The cases fail at different depths: no JSON, faults that are no list, a rule without a path,
    // and a status that is no HTTP status.
    for (const char* bad : {"not json", R"({"faults": {}})", R"({"faults": [{"status": 500}]})",
                            R"({"faults": [{"path": "/a.txt", "status": 42}]})"}) {
        auto refused = Control(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(refused->status, 400) << bad;
    }
    EXPECT_EQ(Status("/b.txt"), 404) << "a refused command keeps the faults in force";

    auto cleared = Control(R"({"faults": []})");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->status, 200);
    EXPECT_EQ(Status("/b.txt"), 200);
}
