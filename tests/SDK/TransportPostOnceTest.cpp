#include <gtest/gtest.h>

#include "TransportTestSupport.h"
#include "tests/Engine/RawHttpServer.h"

using namespace TransportTesting;

namespace {

using TransportPostOnce = TransportTest;

// A payment prepare must not become two orders: when the kept-alive
// connection of the first exchange dies under the second request before
// any answer, the second Send fails and the backend saw it once. Whatever
// arrives after that is a repetition, and is answered as a success.
TEST_F(TransportPostOnce, ASendWhoseConnectionDiesUnansweredFailsAndReachesTheBackendOnce) {
    RawHttpServer backend([](int index, const std::string&) -> std::optional<std::string> {
        if (index == 1) return std::nullopt;
        return "HTTP/1.1 200 OK\r\nx-err-code: 0\r\nContent-Length: 0\r\n\r\n";
    });
    Configure(backend.Url(""));

    auto first = Send<API::LoginRequest, API::LoginResponse>(API::LoginRequest());
    Await(first);
    ASSERT_EQ(first->responses, 1) << first->message;

    API::LoginRequest request;
    request.set_identifier("prepare-2");
    auto second = Send<API::LoginRequest, API::LoginResponse>(request);
    Await(second);
    EXPECT_EQ(second->responses, 0);
    EXPECT_EQ(second->errors, 1);
    EXPECT_EQ(second->code, API::Error::UNKNOWN);
    EXPECT_EQ(backend.Requests().size(), 2u);
    EXPECT_EQ(backend.ConnectionOf(1), 1) << "the second request did not reuse the connection";
}

}  // namespace
