/*
 * Checks that a POST is sent once when its connection dies unanswered, while ordinary reuse of
 * connections and redirects that repeat the body go on working. The first two tests use a raw
 * server that records each request and the connection it came on; the redirect test uses the HTTP
 * server with routes. Connections outlive the request objects, so one request can prepare the
 * connection that the next one uses.
 */
#include <gtest/gtest.h>

#include "Engine/Loop/StageQueue.h"
#include "Engine/Net/WebRequest.h"
#include "RawHttpServer.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/LocalHttpServer.h"

using Engine::WebRequest;
using Engine::WebRequestResult;

namespace {

// The zero Content-Length ends the answer without closing the connection, which leaves it open for
// the next request.
const std::string Answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

void Exchange(WebRequest& request) {
    auto operation = request.Send();
    ASSERT_TRUE(TestSupport::FrameLoop().Until("the request", [&] { return operation->IsDone(); }));
}

class WebRequestPost : public ::testing::Test {
protected:
    void SetUp() override { Engine::StageQueue::Reset(); }
};

// The first request is answered on a kept-alive connection; the second
// reaches the server on it and the connection closes before any answer.
// Anything after that would be a repetition nobody asked for, and is
// answered as a success.
TEST_F(WebRequestPost, APostWhoseReusedConnectionDiesUnansweredFailsAndIsNotSentAgain) {
    for (const std::string body : {"order-1", ""}) {
        // The index counts requests from 0. A silent repetition would arrive as index 2, get
        // Answer and turn the expected ConnectionError into a Success.
        RawHttpServer server([](int index, const std::string&) -> std::optional<std::string> {
            if (index == 1) return std::nullopt;
            return Answer;
        });
        WebRequest first(server.Url("/prepare"), "POST");
        first.SetBody(Engine::RequestBody::Text("order-0"));
        Exchange(first);
        // Without a successful first exchange there is no open connection to reuse, and the rest
        // would prove nothing.
        ASSERT_EQ(first.Result(), WebRequestResult::Success) << first.Error();

        WebRequest second(server.Url("/prepare"), "POST");
        if (!body.empty()) second.SetBody(Engine::RequestBody::Text(body));
        Exchange(second);
        EXPECT_EQ(second.Result(), WebRequestResult::ConnectionError) << "body '" << body << "'";
        EXPECT_FALSE(second.Error().empty());
        const auto requests = server.Requests();
        // Fatal, because requests[1] is read below.
        ASSERT_EQ(requests.size(), 2u) << "body '" << body << "'";
        // A body-less POST goes on a connection of its own.
        EXPECT_EQ(server.ConnectionOf(1), body.empty() ? 2 : 1) << "body '" << body << "'";
        // For "order-1" this looks for a length of 7; a POST without a body must still state 0.
        EXPECT_NE(requests[1].find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos)
            << requests[1];
        EXPECT_EQ(requests[1].find("chunked"), std::string::npos) << requests[1];
        EXPECT_TRUE(requests[1].ends_with("\r\n\r\n" + body)) << requests[1];
    }
}

TEST_F(WebRequestPost, KeptAliveConnectionsAreStillReused) {
    RawHttpServer server([](int, const std::string&) -> std::optional<std::string> { return Answer; });
    for (int i = 0; i < 3; ++i) {
        WebRequest request(server.Url("/prepare"), "POST");
        request.SetBody(Engine::RequestBody::Text("order"));
        request.SetRequestHeader("Accept-Encoding", "gzip");
        request.SetRequestHeader("Content-Type", "application/x-protobuf");
        request.SetTimeout(15);
        Exchange(request);
        EXPECT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    }
    EXPECT_EQ(server.Requests().size(), 3u);
    // Each request object is gone before the next is made, so one connection for three requests
    // means it is kept outside them.
    EXPECT_EQ(server.Connections(), 1);
}

TEST_F(WebRequestPost, ARedirectThatKeepsTheMethodSendsTheBodyAgain) {
    TestSupport::LocalHttpServer server;
    // Status 307 requires the same method and body at the new address, so the body has to be sent
    // a second time.
    server.Http.Post("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new", 307); });
    server.Http.Post("/new", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got " + req.body, "text/plain");
    });
    server.Start();
    WebRequest request(server.Url("/old"), "POST");
    request.SetBody(Engine::RequestBody::Text("payload"));
    Exchange(request);
    EXPECT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    EXPECT_EQ(request.Text(), "got payload");
}

}  // namespace
