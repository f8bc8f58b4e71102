/*
 * Sends sealed protobuf-style posts to a running DevHost and checks what its wire layer does
 * around the handlers. A request is optionally gzipped, then sealed with the service's key; the
 * host opens it, runs the handler for the path and seals the answer, which the test opens with
 * WireMessages. Handler outcomes travel in "x-err-*" headers under status 200, while requests that
 * cannot be read and handlers that throw become HTTP errors. Two tests without the fixture cover
 * starting and stopping.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "tests/tools/WireMessages.h"
#include "tools/devhost/DevHost.h"

using DevHostTool::DevHost;
using DevHostTool::DevHostConfig;
using DevHostTool::WireAnswer;
using DevHostTool::WireRequest;
using WireMessages::Bytes;

namespace {

const std::string BackendSecret = "backend-secret";                       // hashed: not 32 bytes
const std::string ExperimentSecret = "0123456789abcdef0123456789abcdef";  // 32 bytes: used as it is

// A copy of the answer's parts. Status 0 means that no answer came, since HTTP has no such status.
struct Exchange {
    int status = 0;
    httplib::Headers headers;
    std::string body;

    // Gives "" for a missing header as well as for an empty one; a test that needs to tell them
    // apart counts in `headers` instead.
    std::string Header(const char* name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

class DevHostWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Handlers are registered before Start, which checks that each handler's service has a
        // secret. The small handlers below stand for one outcome each: an echo, an error code with
        // a message, no message, a request header and an exception.
        _host.AddWireHandler("backend", "/v1/test/echo", [](const WireRequest& request) {
            return WireAnswer{0, "", request.body};
        });
        _host.AddWireHandler("backend", "/v1/test/fail", [](const WireRequest&) {
            return WireAnswer{101, "令牌失效", WireMessages::Text("partial")};
        });
        _host.AddWireHandler("backend", "/v1/test/silent", [](const WireRequest&) { return WireAnswer{}; });
        _host.AddWireHandler("backend", "/v1/test/device", [](const WireRequest& request) {
            return WireAnswer{0, "", WireMessages::Text(request.headers.find("x-device-id")->second)};
        });
        _host.AddWireHandler("backend", "/v1/test/throw",
                             [](const WireRequest&) -> WireAnswer { throw std::runtime_error("handler bug"); });
        _host.AddWireHandler("experiment", "/v1/params/evaluate", [](const WireRequest& request) {
            return WireAnswer{0, "", request.body};
        });
        const nlohmann::json config = {{"secrets", {{"backend", BackendSecret}, {"experiment", ExperimentSecret}}}};
        _host.Start(DevHostConfig::FromJson(config, "."));
        _client = std::make_unique<httplib::Client>("127.0.0.1", _host.Port());
        _client->set_decompress(false);  // no Accept-Encoding unless a test sends one
    }

    // Uses EXPECT because ASSERT needs a function that returns void. Without an answer the caller
    // gets status 0, so its own status check fails too.
    Exchange Post(const std::string& path, const std::string& body, httplib::Headers headers = {}) {
        auto answer = _client->Post(path.c_str(), headers, body, "application/x-protobuf");
        EXPECT_TRUE(answer) << path;
        if (!answer) return {};
        return {answer->status, answer->headers, answer->body};
    }

    const Bytes _backendKey = DadodeZOZ::Save::KeyFromSecret(BackendSecret);
    DevHost _host;
    std::unique_ptr<httplib::Client> _client;
};

// Repeats "abcd", which gzip shrinks well even at 128 bytes.
Bytes Repetitive(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>('a' + i % 4);
    return data;
}

// The fixed seed gives the same bytes on every run, so whether gzip can shrink them does not vary
// between runs.
Bytes Random(std::size_t size) {
    std::mt19937 generator(42);
    Bytes data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(generator());
    return data;
}

}  // namespace

TEST_F(DevHostWireTest, RoundTripCompressesTheAnswerOnlyWhenAskedAndWorthIt) {
    struct Case {
        const char* name;
        Bytes message;
        const char* requestEncoding;  // the request body is gzip with this flag
        const char* acceptEncoding;
        bool answerFlagged;
    };
    // The two directions are independent: a gzip request without Accept-Encoding gets a plain
    // answer. Size decides next, with 127 bytes left alone and 128 tried. The 300 random bytes are
    // long enough to try but do not get smaller, so they go out plain and without the flag.
    const Case cases[] = {
        {"small, plain", WireMessages::Text("hello"), nullptr, nullptr, false},
        {"compressed request", Repetitive(1000), "gzip", nullptr, false},
        {"flag in capitals", Repetitive(1000), "GZIP", nullptr, false},
        {"repetitive, gzip accepted", Repetitive(1000), nullptr, "gzip", true},
        {"accepted in capitals", Repetitive(1000), "gzip", "GZIP, deflate", true},
        {"127 bytes never", Repetitive(127), nullptr, "gzip", false},
        {"128 bytes tried", Repetitive(128), nullptr, "gzip", true},
        {"incompressible", Random(300), nullptr, "gzip", false},
        {"empty message", Bytes{}, nullptr, "gzip", false},
    };
    // Milliseconds since the epoch, the unit of "x-server-time". It is read once before the loop;
    // the tolerance of 3,600,000 ms below is one hour.
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (const Case& c : cases) {
        httplib::Headers headers{{"x-device-id", "device-1"}};
        Bytes body = c.message;
        // Compression comes before sealing, because encrypted bytes hardly compress. The answer is
        // undone in the opposite order: opened first, then unzipped.
        if (c.requestEncoding) {
            body = WireMessages::Gzip(body);
            headers.emplace("x-content-encoding", c.requestEncoding);
        }
        if (c.acceptEncoding) headers.emplace("Accept-Encoding", c.acceptEncoding);

        const Exchange answer = Post("/v1/test/echo", WireMessages::Seal(body, _backendKey), headers);
        // Stops the test here on a failure, with the body as the message, because an HTTP error
        // body could not be opened with the key below.
        ASSERT_EQ(answer.status, 200) << c.name << ": " << answer.body;
        EXPECT_EQ(answer.Header("x-err-code"), "0") << c.name;
        EXPECT_EQ(answer.Header("x-err-msg"), "") << c.name;
        EXPECT_NEAR(std::stod(answer.Header("x-server-time")), static_cast<double>(now), 3'600'000.0) << c.name;
        EXPECT_EQ(answer.Header("x-content-encoding"), c.answerFlagged ? "gzip" : "") << c.name;
        Bytes plain = WireMessages::Open(answer.body, _backendKey);
        if (c.answerFlagged) plain = WireMessages::Gunzip(plain);
        EXPECT_EQ(plain, c.message) << c.name;
    }
}

TEST_F(DevHostWireTest, OutcomeTravelsInHeadersAndAnAbsentMessageAsAnEmptyBody) {
    const std::string request = WireMessages::Seal(WireMessages::Text("x"), _backendKey);
    // The call itself worked, so the status is 200 although the handler reports code 101. The
    // message it returned beside the error is still delivered, and the non-ASCII text must read
    // back unchanged.
    const Exchange failed = Post("/v1/test/fail", request);
    EXPECT_EQ(failed.status, 200);
    EXPECT_EQ(failed.Header("x-err-code"), "101");
    EXPECT_EQ(failed.Header("x-err-msg"), "令牌失效");
    EXPECT_EQ(WireMessages::Open(failed.body, _backendKey), WireMessages::Text("partial"));

    // No message gives a body of zero bytes, unlike the empty message in the round trip test,
    // which is sealed and has to be opened.
    const Exchange silent = Post("/v1/test/silent", request);
    EXPECT_EQ(silent.status, 200);
    EXPECT_EQ(silent.Header("x-err-code"), "0");
    EXPECT_TRUE(silent.body.empty());

    // The handler answers with the header it received, which shows that request headers reach it.
    const Exchange device = Post("/v1/test/device", request, {{"x-device-id", "device-7"}});
    EXPECT_EQ(WireMessages::Open(device.body, _backendKey), WireMessages::Text("device-7"));
}

TEST_F(DevHostWireTest, EachServiceHasItsOwnKeyByTheSecretRule) {
    // The secret has 32 characters, so its bytes are the key without hashing.
    const Bytes verbatim(ExperimentSecret.begin(), ExperimentSecret.end());
    const Bytes message = WireMessages::Text(R"({"appId":"app"})");
    const Exchange answer = Post("/v1/params/evaluate", WireMessages::Seal(message, verbatim));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(WireMessages::Open(answer.body, verbatim), message);

    // The same secret in hashed form must be refused, which pins the rule for 32-byte secrets. The
    // last check sends a message under the experiment key to a backend path: the key goes with the
    // service, not with the host.
    const Bytes hashed = DadodeZOZ::Save::AesGcmCipher::GetKeyFromPassword(ExperimentSecret);
    EXPECT_EQ(Post("/v1/params/evaluate", WireMessages::Seal(message, hashed)).status, 400);
    EXPECT_EQ(Post("/v1/test/echo", WireMessages::Seal(message, verbatim)).status, 400);
}

TEST_F(DevHostWireTest, UnreadableRequestsAndFailingHandlersAreHttpErrors) {
    const Bytes message = WireMessages::Text("message");
    struct Case {
        const char* name;
        const char* path;
        std::string body;
        httplib::Headers headers;
        int status;
    };
    // The body flagged as gzip opens correctly with the key and fails only at unzipping. The last
    // two rows are readable requests, so their 404 and 500 come from the path and the handler.
    const Case cases[] = {
        {"empty body", "/v1/test/echo", "", {}, 400},
        {"short body", "/v1/test/echo", std::string(27, 'x'), {}, 400},
        {"altered body", "/v1/test/echo", WireMessages::Seal(message, _backendKey).replace(14, 1, "!"), {}, 400},
        {"flagged, not gzip",
         "/v1/test/echo",
         WireMessages::Seal(message, _backendKey),
         {{"x-content-encoding", "gzip"}},
         400},
        {"unknown path", "/v1/test/nothing", WireMessages::Seal(message, _backendKey), {}, 404},
        {"handler throws", "/v1/test/throw", WireMessages::Seal(message, _backendKey), {}, 500},
    };
    for (const Case& c : cases) {
        const Exchange answer = Post(c.path, c.body, c.headers);
        EXPECT_EQ(answer.status, c.status) << c.name;
        // No outcome header on an HTTP error, so a client can tell it from an error code that a
        // handler returned.
        EXPECT_FALSE(answer.headers.count("x-err-code")) << c.name;
    }
}

// The default config holds no secret for "payments". The mistake shows at Start, not at the first
// request to that path.
TEST(DevHostWire, StartRefusesAHandlerWithoutItsSecret) {
    DevHost host;
    host.AddWireHandler("payments", "/v1/payment/prepare", [](const WireRequest&) { return WireAnswer{}; });
    EXPECT_THROW(host.Start(DevHostConfig{}), std::invalid_argument);
}

TEST(DevHostLifecycle, ATakenPortIsAnErrorAndAStoppedHostStartsAgain) {
    DevHost first, second;
    first.Start(DevHostConfig{});
    DevHostConfig samePort;
    // Port() is read after Start, so this is a port that `first` is holding at this moment.
    samePort.port = first.Port();
    EXPECT_THROW(second.Start(samePort), std::runtime_error);

    first.Stop();
    first.Start(DevHostConfig{});
    // The port is asked for again, since the restarted host need not have the earlier one. A 404
    // is enough here: it proves that the host is answering.
    httplib::Client client("127.0.0.1", first.Port());
    auto answer = client.Get("/nothing");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
}
