/*
 * Checks the parts of the client transport one at a time, without sending a request: server time,
 * permission to send, addresses and routes, callback delivery, name mapping and compression. Most
 * tests call the network object from the base fixture or static helpers directly, and the last one
 * launches the module and inspects the transport it installs. Tests of time replace the device
 * clock with a settable one. Expected log errors are taken out of the shared log as they are
 * checked, so one check does not see those of another.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/BackendUrlPolicy.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/CallbackWrapper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/HeaderUtils.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/RequestRoute.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/ResponseHeaderUtils.h"
#include "TransportTestSupport.h"

using namespace TransportTesting;
using DadodeZOZ::Core::LoginStatus;
using DadodeZOZ::Core::SDK;
using DadodeZOZ::Core::Singleton;
using DadodeZOZ::Network::WebRequestNetwork;
namespace Network = DadodeZOZ::Network;
namespace TimeDate = DadodeZOZ::Core::SDKUtil::TimeDate;

namespace {

// The device clock in Unix milliseconds. FakeNow reads it at each call, so assigning a value moves
// the clock at once.
std::int64_t g_nowMs = 0;
std::chrono::system_clock::time_point FakeNow() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(g_nowMs));
}

class TransportFront : public TransportTest {
protected:
    void TearDown() override {
        // The clock hook is global, and a later test would otherwise still read the fake time.
        TimeDate::SetNowForTests(nullptr);
        TransportTest::TearDown();
    }
    // Errors logged through the framework log since the last call.
    std::vector<std::string> TakeErrors() { return std::exchange(log->errors, {}); }
};

}  // namespace

TEST_F(TransportFront, TheValidatedServerTimeDistrustsAClockThatWentBackOrRanOnTooLong) {
    TimeDate::SetNowForTests(&FakeNow);
    g_nowMs = 1'000'000;
    EXPECT_EQ(network->GetValidateServerTime(), 1'000'000) << "before any server time: the device clock";
    EXPECT_FALSE(network->HasConnectServer());

    const std::int64_t server = 5'000'000;
    // The server time is paired with the device clock at this moment, 1,000,000, which gives an
    // offset of 4,000,000 ms.
    network->SaveServerTime(server);
    struct Case {
        std::int64_t sinceSync;
        std::int64_t expected;
        std::vector<std::string> errors;
    };
    // A clock 60 s before the sync is distrusted and yields the last server time. Exactly two
    // hours after it, the elapsed time is still added, giving 12,200,000; one millisecond more
    // falls back to 5,000,000.
    for (const Case& c : {Case{-60'000, server, {"时间往过去调了"}}, Case{7'200'000, server + 7'200'000, {}},
                          Case{7'200'001, server, {"时间前调"}}}) {
        g_nowMs = 1'000'000 + c.sinceSync;
        EXPECT_EQ(network->GetValidateServerTime(), c.expected) << c.sinceSync;
        EXPECT_EQ(TakeErrors(), c.errors) << c.sinceSync;
        // The plain server time applies the offset whatever the clock does: with the clock 60 s
        // back it is 940,000 + 4,000,000 = 4,940,000.
        EXPECT_EQ(network->GetServerTime(), g_nowMs + (server - 1'000'000)) << "never clamped";
    }
    EXPECT_TRUE(network->HasConnectServer());
    EXPECT_EQ(network->GetLastSyncServerTime(), server);
}

TEST_F(TransportFront, AuthorizedRequestsNeedALoggedInAccountAndTheNetwork) {
    EXPECT_TRUE(network->IsRequestCapable(false));
    EXPECT_FALSE(network->IsRequestCapable(true)) << "no account yet";

    auto account = InstallAccount("tok");
    EXPECT_TRUE(network->IsRequestCapable(true));
    // An account in this state has a token but does not count as logged in.
    account->status = LoginStatus::LOGIN_LOCKING;
    EXPECT_FALSE(network->IsRequestCapable(true));

    // The login is restored first, so the missing network is the sole reason for the refusals that
    // follow.
    account->status = LoginStatus::LOGIN;
    Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(network->IsRequestCapable(true));
    EXPECT_FALSE(network->IsRequestCapable(false));
    Engine::Network::SetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(network->IsRequestCapable(false));
}

TEST_F(TransportFront, UrlsJoinTheServiceBaseAndThePathWithOneSlash) {
    // Both trailing slashes of the base must go, and a path may come with or without its leading
    // one.
    Configure("https://passport.example//");
    EXPECT_EQ(Network::UrlBuilder::Get(Passport, "v1/account/login"), "https://passport.example/v1/account/login");
    EXPECT_EQ(Network::UrlBuilder::Get(Passport, "/v1/account/login"), "https://passport.example/v1/account/login");

    auto configuration = DadodeZOZ::Core::SDKConfiguration::Instance();
    // These changes come after the passport base was first used, which separates a remembered base
    // from one read at each call.
    configuration->API_Server_URL_Release = "https://api.example";
    configuration->Passport_Server_URL_Release = "https://moved.example";
    EXPECT_EQ(Network::UrlBuilder::Get(API::ServiceType::SERVICE_TYPE_NONE, "x"), "https://api.example/x")
        << "None reads the API server URL at the call";
    EXPECT_EQ(Network::UrlBuilder::Get(Passport, "/x"), "https://passport.example/x") << "the others were kept";
}

TEST_F(TransportFront, RequestPathsComeFromTheSchemaAndAreSharedAcrossThreads) {
    EXPECT_EQ(Network::Network::GetApiEndpoint<API::LoginRequest>(), "/v1/account/login");
    EXPECT_EQ(Network::Network::GetApiEndpoint<API::ReportGameBatchRequest>(), "/v1/gm/events");
    // A message without a route, or no message at all, gets the root path and not an error.
    EXPECT_EQ(Network::Network::GetApiEndpoint<API::Payment>(), "/") << "no method takes it";
    EXPECT_EQ(Network::Network::GetApiEndpoint(nullptr), "/");

    // This type has not been looked up earlier in the test, so both threads may meet at its first
    // lookup. The strings are read after both joins.
    std::string first, second;
    std::thread a([&] { first = Network::Network::GetApiEndpoint<API::CommitUploadRequest>(); });
    std::thread b([&] { second = Network::Network::GetApiEndpoint<API::CommitUploadRequest>(); });
    a.join(), b.join();
    EXPECT_EQ(first, DadodeZOZ::API::RequestRoute::Path<API::CommitUploadRequest>());
    EXPECT_EQ(second, first);
}

TEST_F(TransportFront, AWrapperPassesOnlyItsFirstReportAndAlwaysAtALaterDrain) {
    std::vector<std::string> calls;
    Network::CallbackWrapper wrapper([&](Network::MessagePtr) { calls.push_back("response"); },
                                     [&](API::Error code, const std::string& message, Network::MessagePtr) {
                                         calls.push_back("error " + std::to_string(code) + " " + message);
                                     });
    // The first report wins whichever kind it is; the response and the second error are discarded.
    wrapper.OnError(API::Error::NOT_FOUND, "gone", nullptr);
    wrapper.OnResponse(nullptr);
    wrapper.OnError(API::Error::UNKNOWN, "late", nullptr);
    // Nothing runs inside the reporting call, even on this thread. Callers can rely on their
    // callback not being entered before OnError or OnResponse returns.
    EXPECT_TRUE(calls.empty());

    DadodeZOZ::Core::SDKUtil::MainThreadTask::TaskUpdate();
    EXPECT_EQ(calls, std::vector<std::string>{"error 5 gone"});
}

TEST_F(TransportFront, RequestAndResponseTypesPairByTheirStem) {
    struct Case {
        const char* request;
        const char* response;
        bool pair;
    };
    // Names pair when the same stem remains without "Request" and "Response". Equal names that
    // lack these words do not pair. In "RequestXRequest" both occurrences are removed, leaving
    // "X"; cutting just the ending would leave "RequestX" and no match.
    for (const Case& c :
         {Case{"LoginRequest", "LoginResponse", true}, Case{"LoginRequest", "BindResponse", false},
          Case{"ReportGameBatchRequest", "ReportGameBatchResponse", true}, Case{"Login", "Login", false},
          Case{"IdReq", "BaseResp", false}, Case{"RequestXRequest", "XResponse", true}}) {
        EXPECT_EQ(WebRequestNetwork::TypesPair(c.request, c.response), c.pair) << c.request << " " << c.response;
    }
}

TEST_F(TransportFront, HeaderKeysMapByTableOrByTheirMemberName) {
    using Req = API::RequestHeaderKey;
    using Resp = API::ResponseHeaderKey;
    EXPECT_EQ(Network::HeaderUtils::ToHttpKey(Req::REQ_AUTHORIZATION), "Authorization");
    EXPECT_EQ(Network::HeaderUtils::ToHttpKey(Req::REQ_X_CONTENT_ENCODING), "x-content-encoding");
    // Without a table entry the key is the member name without its prefix, in lower case and with
    // the underscores removed: REQ_X_TRACE_ID becomes "xtraceid". A value that has no member gives
    // its number.
    EXPECT_EQ(Network::HeaderUtils::ToHttpKey(Req::REQ_X_TRACE_ID), "xtraceid");
    EXPECT_EQ(Network::HeaderUtils::ToHttpKey(Req::REQ_ACCEPT), "accept");
    EXPECT_EQ(Network::HeaderUtils::ToHttpKey(static_cast<Req>(99)), "99");
    EXPECT_EQ(Network::ResponseHeaderUtils::ToHttpKey(Resp::RESP_X_SERVER_TIME), "x-server-time");
    // This one comes from the table, since the member name alone would give "cachecontrol".
    EXPECT_EQ(Network::ResponseHeaderUtils::ToHttpKey(Resp::RESP_CACHE_CONTROL), "Cache-Control");
    EXPECT_EQ(Network::ResponseHeaderUtils::ToHttpKey(Resp::RESP_X_TRACE_ID), "xtraceid");
}

TEST_F(TransportFront, PlainHttpIsAllowedToLoopbackHostsOnly) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c :
         {Case{"https://api.example/v1", true}, Case{"HTTPS://api.example", true},
          Case{"http://127.0.0.1:8080/v1", true}, Case{"http://127.200.3.4/", true}, Case{"http://localhost/v1", true},
          Case{"http://[::1]:9000/v1", true}, Case{"http://api.example/v1", false},
          Case{"http://127.0.0.1.example.com/", false}, Case{"http://127.0.0.1@evil.example/", false},
          Case{"http://128.0.0.1/", false}, Case{"http://[::2]/", false}, Case{"ftp://127.0.0.1/", false},
          Case{"/v1/account/login", false}, Case{"https://", false}}) {
        EXPECT_EQ(Network::BackendUrlPolicy::IsAllowed(c.url), c.allowed) << c.url;
    }
}

TEST_F(TransportFront, GzipRoundTripsAndAStreamThatDoesNotUnpackIsNone) {
    const Bytes data(1000, 'x');
    const auto packed = Network::NetworkCompressionUtil::Compress(data);
    ASSERT_TRUE(packed);
    EXPECT_EQ(Network::NetworkCompressionUtil::Decompress(*packed), data);
    // Empty input unpacks to empty output and logs no error, unlike the two streams below.
    EXPECT_EQ(Network::NetworkCompressionUtil::Decompress(Bytes{}), Bytes{});

    // A gzip stream ends in 8 bytes of checksum and length. Cutting 6 leaves the packed data whole
    // but the trailer incomplete, and that must already count as a failure.
    Bytes truncated(packed->begin(), packed->end() - 6);
    EXPECT_EQ(Network::NetworkCompressionUtil::Decompress(truncated), std::nullopt);
    // The unpacked bytes themselves have no gzip header.
    EXPECT_EQ(Network::NetworkCompressionUtil::Decompress(data), std::nullopt);
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("GZip decompress failed: ", 0), 0u) << errors[0];
}

TEST_F(TransportFront, TheModulesLaunchStepInstallsTheTransport) {
    SDK::Install<Network::NetworkModule>();
    // Installing the module does not yet provide the transport; launching does.
    EXPECT_FALSE(SDK::Of<Network::INetwork>::CanGet());

    // No frame is stepped before the checks, so the transport has to be in place when this call
    // returns.
    auto launched = Singleton<SDK>::Instance().OnGameLaunch();
    (void)launched;

    auto module = SDK::Get<Network::NetworkModule>();
    ASSERT_NE(module->network, nullptr);
    // Both interfaces must lead to the one object that the module holds, so that they share its
    // state.
    EXPECT_EQ(SDK::Of<Network::INetwork>::Instance().get(), module->network.get());
    EXPECT_EQ(SDK::Of<Network::IRemoteRequest>::Instance().get(), module->network.get());
    EXPECT_TRUE(module->network->EnableCompression());
    EXPECT_EQ(module->network->APIServerTimeout, 15);
    EXPECT_EQ(module->network->AppId(), AppId);
}
