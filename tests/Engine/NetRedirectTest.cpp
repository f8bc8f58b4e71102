// Which redirects a web request follows, and that a refused one reaches
// nobody.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Engine/Loop/StageQueue.h"
#include "Engine/Net/WebRequest.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/LocalHttpServer.h"

namespace {

using Engine::WebRequest;
using Engine::WebRequestResult;
using Redirects = WebRequest::Redirects;

// Offers one route for each kind of redirect. The hits on /target show whether a redirect was
// really followed, whatever the request itself reports.
class WebRequestRedirects : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StageQueue::Reset();
        auto& http = _server.Http;
        // Builds a handler that holds its own copies of location and status, since it runs long
        // after this call has returned.
        auto moved = [](std::string location, int status) {
            return [location, status](const httplib::Request&, httplib::Response& res) {
                res.set_redirect(location, status);
            };
        };
        http.Get("/moved-here", moved("/target", 302));
        // The .invalid domain is reserved and does not resolve, so following this by mistake would
        // show as a connection error instead of the 302.
        http.Get("/moved-away", moved("http://nothing.invalid/target", 302));
        http.Get("/moved-ftp", moved("ftp://127.0.0.1/target", 302));
        // Nothing is expected to listen on port 1, so a followed redirect ends in a connection
        // error without an answer.
        http.Get("/moved-secure", moved("https://127.0.0.1:1/target", 302));
        // With 307 a client that follows sends the POST and its body on to /target, which is why
        // that route takes POST too.
        http.Post("/moved-here", moved("/target", 307));
        auto target = [this](const httplib::Request&, httplib::Response& res) {
            ++_targetHits;
            res.set_content("target", "text/plain");
        };
        http.Get("/target", target).Post("/target", target);
        _server.Start();
    }

    TestSupport::LocalHttpServer _server;
    // Incremented on server threads while the test's thread reads and resets it.
    std::atomic<int> _targetHits{0};
};

TEST_F(WebRequestRedirects, OnlyTheRedirectsTheRequestAllowsAreFollowed) {
    struct Case {
        std::string method, path;
        Redirects redirects;
        WebRequestResult result;
        long code;
        std::string error;  // a part of it
        int targetHits;
    };
    // The redirect is given as a bare path, but the error is expected to name the full address.
    // The port is known here because SetUp has already started the server.
    const std::string here = _server.Url("/target");
    // Under Secure, the redirect within the same server and the one to https are followed, while
    // http to another host and ftp are refused. A refused redirect leaves its own 302 or 307 as
    // the final answer.
    const std::vector<Case> cases = {
        {"GET", "/moved-here", Redirects::All, WebRequestResult::Success, 200, "", 1},
        {"GET", "/moved-here", Redirects::Secure, WebRequestResult::Success, 200, "", 1},
        {"GET", "/moved-here", Redirects::None, WebRequestResult::ProtocolError, 302,
         "Redirect to " + here + " not followed", 0},
        {"POST", "/moved-here", Redirects::None, WebRequestResult::ProtocolError, 307,
         "Redirect to " + here + " not followed", 0},
        {"GET", "/moved-away", Redirects::Secure, WebRequestResult::ProtocolError, 302,
         "Redirect to http://nothing.invalid/target not followed", 0},
        {"GET", "/moved-ftp", Redirects::Secure, WebRequestResult::ProtocolError, 302,
         "Redirect to ftp://127.0.0.1/target not followed", 0},
        // Followed: the https host is then not there.
        {"GET", "/moved-secure", Redirects::Secure, WebRequestResult::ConnectionError, 0, "", 0},
    };
    for (const Case& c : cases) {
        const std::string name = c.method + " " + c.path + " under rule " + std::to_string(int(c.redirects));
        // The counter is shared by all cases, so each starts from zero.
        _targetHits = 0;
        WebRequest request(_server.Url(c.path), c.method);
        if (c.method == "POST") request.SetBody(Engine::RequestBody::Raw({'s', 'e', 'a', 'l', 'e', 'd'}));
        request.SetRedirects(c.redirects);
        auto operation = request.Send();
        ASSERT_TRUE(TestSupport::FrameLoop().Until("the request", [&] { return operation->IsDone(); })) << name;
        EXPECT_EQ(request.Result(), c.result) << name << ": " << request.Error();
        // A code of 0 in the table leaves the response code unchecked, as in the /moved-secure
        // row.
        if (c.code) {
            EXPECT_EQ(request.ResponseCode(), c.code) << name;
        }
        EXPECT_NE(request.Error().find(c.error), std::string::npos) << name << ": " << request.Error();
        EXPECT_EQ(_targetHits.load(), c.targetHits) << name;
    }
}

}  // namespace
