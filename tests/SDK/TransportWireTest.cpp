/*
 * Drives the transport from a typed request to its callback and checks both ends: what went over
 * the wire and what the caller was told. Most tests talk to the fixture's development host and
 * read back the requests it recorded; those that need odd headers, foreign keys or oversized
 * bodies call Configure again to point the transport at a ScriptedServer. Answers arrive while
 * frames are stepped, so a test sends, awaits the outcome, and only then looks at the recorded
 * request, the log or the events. The last fixture runs the same path against an emulated account
 * service that checks tokens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "TransportTestSupport.h"
#include "tools/devhost/EmulatedBackend.h"
#include "tools/devhost/FaultTable.h"
#include "tools/devhost/Gzip.h"

using namespace TransportTesting;
using DadodeZOZ::Core::EventBus;
using DadodeZOZ::Core::EventExceptionTriggered;
using DadodeZOZ::Core::EventSDkError;
using DadodeZOZ::Core::SDKErrorCode;
using DevHostTool::FaultRule;
using DevHostTool::WireAnswer;
using DevHostTool::WireRequest;
using Engine::LogType;

ENGINE_REGISTER_CLASS(TransportTesting::StubAccount, DadodeZOZ::Core::IAccountStatus);

namespace {

// An analytics batch whose encoding is exactly `size` bytes, its one event's
// payload repetitive or random.
API::ReportGameBatchRequest BatchOfSize(std::size_t size, bool repetitive) {
    // The fixed seed gives the same random payload on every run, so whether gzip shortens it does
    // not vary between runs.
    std::mt19937 random(7);
    API::ReportGameBatchRequest batch;
    std::string& payload = *batch.add_events()->mutable_payload();
    // The tags and lengths around the payload take room too, so the search starts at `size` and
    // counts down. With one-byte tags, a size of 10 is met at n = 6: two bytes frame the payload
    // and two more frame the event.
    for (std::size_t n = size; n > 0; --n) {
        payload.clear();
        for (std::size_t i = 0; i < n; ++i)
            payload.push_back(repetitive ? static_cast<char>('a' + i % 4) : static_cast<char>(random()));
        if (batch.ByteSizeLong() == size) return batch;
    }
    // Not every size can be reached, because a length that grows to two bytes skips a total. With
    // one-byte tags, a payload of 125 bytes encodes to 129 and one of 126 to 131, so asking for
    // 130 ends here.
    ADD_FAILURE() << "no batch encodes to " << size << " bytes";
    return batch;
}

API::LoginRequest Login(const std::string& identifier = "device-1") {
    API::LoginRequest request;
    request.set_provider(API::Provider::PROVIDER_DEVICE);
    request.set_identifier(identifier);
    return request;
}

API::LoginResponse Player(std::int64_t playerId) {
    API::LoginResponse response;
    response.set_player_id(playerId);
    response.set_access_token(std::string(300, 't'));  // long enough to be worth compressing
    return response;
}

FaultRule Fault(std::string path, int status, int delayMs = 0) {
    FaultRule rule;
    rule.path = std::move(path), rule.status = status, rule.delayMs = delayMs;
    return rule;
}

Bytes Gzip(const Bytes& data) { return *DevHostTool::Gzip::Compress(data); }

using Transport = TransportTest;

}  // namespace

// The cases sit on both sides of each condition: 127 bytes stay plain although they would shrink,
// 128 repetitive bytes are packed, and random bytes stay plain at 128 and at 1000.
TEST_F(Transport, CompressesABodyOfAtLeast128BytesOnlyWhenGzipMakesItShorter) {
    struct Case {
        std::size_t size;
        bool repetitive;
        bool compressed;
    };
    for (const Case& c : {Case{127, true, false}, Case{128, true, true}, Case{128, false, false},
                          Case{1000, true, true}, Case{1000, false, false}}) {
        const auto batch = BatchOfSize(c.size, c.repetitive);
        auto outcome = Send<API::ReportGameBatchRequest, API::ReportGameBatchResponse>(batch);
        Await(outcome);

        // The host records a request before it answers, so once the callback has come the last
        // entry is this case's request.
        const Received sent = Requests().back();
        EXPECT_EQ(outcome->responses, 1) << c.size << " " << outcome->message;
        EXPECT_EQ(sent.Header("x-content-encoding"), c.compressed ? std::optional<std::string>("gzip") : std::nullopt)
            << c.size << (c.repetitive ? " repetitive" : " random");
        EXPECT_EQ(sent.Header("Accept-Encoding"), "gzip");
        EXPECT_EQ(sent.body, Encoding(batch)) << "the host opens what was packed";
    }
}

TEST_F(Transport, WithCompressionOffSendsNeitherGzipNorAcceptEncoding) {
    // The switch belongs to this transport, which the fixture builds anew for each test, so it
    // needs no restoring.
    network->SetEnableCompression(false);
    auto outcome = Send<API::ReportGameBatchRequest, API::ReportGameBatchResponse>(BatchOfSize(1000, true));
    Await(outcome);

    const Received sent = Requests().back();
    EXPECT_EQ(outcome->responses, 1);
    EXPECT_FALSE(sent.Header("x-content-encoding"));
    EXPECT_FALSE(sent.Header("Accept-Encoding"));
}

TEST_F(Transport, AGzipAnswerIsUnpackedWhateverTheCaseOfItsFlagAndOnlyWhileCompressionIsOn) {
    ScriptedServer server;
    Configure(server.BaseUrl());
    struct Case {
        bool enableCompression;
        const char* flag;
        bool decoded;
    };
    for (const Case& c : {Case{true, "gzip", true}, Case{true, "GZIP", true}, Case{false, "gzip", false}}) {
        // The answer is compressed first and enciphered second, so the transport has to decipher
        // it before it can unpack it.
        server.Script({{"x-err-code", "0"}, {"x-content-encoding", c.flag}}, Seal(Gzip(Encoding(Player(7)))));
        network->SetEnableCompression(c.enableCompression);
        auto outcome = Send<API::LoginRequest, API::LoginResponse>(Login());
        Await(outcome);

        if (c.decoded) {
            ASSERT_EQ(outcome->responses, 1) << c.flag << ": " << outcome->message;
            EXPECT_EQ(outcome->response->player_id(), 7);
        } else {
            // With compression off the deciphered bytes go to the protobuf parser as they are. A
            // gzip stream starts with 0x1f, whose low three bits give wire type 7, which protobuf
            // does not define, so parsing fails.
            EXPECT_EQ(outcome->code, API::Error::UNKNOWN) << "the gzip stream is no LoginResponse";
        }
    }
}

// The fixture's default answer carries no message. The response pointer is null before the
// callback as well, so the count of responses is what proves that the success arrived.
TEST_F(Transport, ASuccessWithoutABodyAnswersNoMessage) {
    auto outcome = Send<API::LoginRequest, API::LoginResponse>(Login());
    Await(outcome);

    EXPECT_EQ(outcome->responses, 1);
    EXPECT_EQ(outcome->response, nullptr);
}

TEST_F(Transport, TheOutcomeComesFromTheErrorCodeHeader) {
    ScriptedServer server;
    Configure(server.BaseUrl());
    // Events and callbacks append to one list, so their relative order can be compared as well as
    // their number.
    std::vector<std::string> order;
    EventBus::Subscribe<EventSDkError>([&](const EventSDkError& e) {
        order.push_back("event " + std::to_string(static_cast<int>(e.errorCode)) + " " + e.errorMsg);
    });
    struct Case {
        std::optional<std::string> code;
        std::string errMsg;
        bool success;
        API::Error error;
        std::string message;
        std::vector<std::string> order;
    };
    // Zero and negative codes succeed, a missing header counts as CANCELLED, and text that is not
    // wholly a number counts as UNKNOWN. The server's x-err-msg wins over the transport's own
    // text: "abc" without one reports "unreadable x-err-code: abc", but "12x" with "bad" reports
    // just "bad". Codes 101 and 102 also raise an SDK event, which must come before the callback.
    const std::vector<Case> cases = {
        {"0", "", true, API::Error::OK, "", {"callback"}},
        {"-5", "", true, API::Error::OK, "", {"callback"}},
        {std::nullopt, "", false, API::Error::CANCELLED, "", {"callback"}},
        {"abc", "", false, API::Error::UNKNOWN, "unreadable x-err-code: abc", {"callback"}},
        {"12x", "bad", false, API::Error::UNKNOWN, "bad", {"callback"}},
        {"305", "expired receipt", false, API::Error::PAYMENT_EXPIRED_RECEIPT, "expired receipt", {"callback"}},
        {"101",
         "token expired",
         false,
         API::Error::AUTH_INVALID_TOKEN,
         "token expired",
         {"event 16 token expired", "callback"}},
        {"102", "kicked", false, API::Error::AUTH_KICK_OUT, "kicked", {"event 17 kicked", "callback"}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> headers{{"x-server-time", "1700000000123"}};
        if (!c.errMsg.empty()) headers.emplace_back("x-err-msg", c.errMsg);
        if (c.code) headers.emplace_back("x-err-code", *c.code);
        server.Script(headers, Seal(Encoding(Player(7))));
        order.clear();
        auto outcome = std::make_shared<Outcome<API::LoginResponse>>();
        // Calls the transport directly because the fixture's Send has no place to record the
        // order. The outcome is captured by value so that it outlives this iteration if a callback
        // is late.
        network->Send<API::LoginRequest, API::LoginResponse>(
            Login(),
            [&, outcome](std::shared_ptr<API::LoginResponse> r) {
                order.push_back("callback"), ++outcome->responses, outcome->response = r;
            },
            [&, outcome](API::Error code, const std::string& message, std::shared_ptr<API::LoginResponse> r) {
                order.push_back("callback"), ++outcome->errors, outcome->code = code, outcome->message = message;
                outcome->response = r;
            },
            Passport);
        Await(outcome);

        const std::string name = c.code.value_or("missing");
        EXPECT_EQ(outcome->responses == 1, c.success) << name;
        EXPECT_EQ(outcome->code, c.error) << name;
        EXPECT_EQ(outcome->message, c.message) << name;
        ASSERT_NE(outcome->response, nullptr) << name << ": the body decodes whatever the outcome";
        EXPECT_EQ(outcome->response->player_id(), 7) << name;
        EXPECT_EQ(order, c.order) << name;
        // The server time is taken from failed answers too, as long as the body could be
        // deciphered.
        EXPECT_EQ(network->GetLastSyncServerTime(), 1700000000123) << name;
    }
}

TEST_F(Transport, HandleRequestNamesTheErrorCode) {
    ScriptedServer server;
    Configure(server.BaseUrl());
    // A code the enumeration knows is reported by its name; 999 has none, so its digits are passed
    // on instead.
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"101", "AuthInvalidToken"}, {"2", "Unknown"}, {"999", "999"}}) {
        server.Script({{"x-err-code", code}}, {});
        auto outcome = HandleRequest<API::LoginRequest, API::LoginResponse>(Login());
        Await(outcome);
        EXPECT_EQ(outcome->errorName, name);
    }
}

TEST_F(Transport, AnAnswerUnderAnotherKeyFailsAsAnExceptionAndLeavesTheClockAlone) {
    ScriptedServer server;
    Configure(server.BaseUrl());
    // The time header is valid and the code says success, so the wrong key is the only thing that
    // can make this answer fail.
    server.Script({{"x-err-code", "0"}, {"x-server-time", "1700000000123"}}, Seal(Encoding(Player(7)), "other-secret"));
    std::vector<std::string> protocols;
    EventBus::Subscribe<EventExceptionTriggered>(
        [&](const EventExceptionTriggered& e) { protocols.push_back(e.protocol); });

    auto outcome = Send<API::LoginRequest, API::LoginResponse>(Login());
    Await(outcome);

    EXPECT_EQ(outcome->code, API::Error::UNKNOWN);
    // rfind from position 0 can match only at the start, so this requires the exception's name to
    // be the message's prefix.
    EXPECT_EQ(outcome->message.rfind("DadodeZOZ.Save.AuthenticationTagMismatchException: ", 0), 0u) << outcome->message;
    EXPECT_EQ(outcome->response, nullptr);
    EXPECT_TRUE(console.Contains("Decrypt failed: ", LogType::Error));
    EXPECT_TRUE(console.Contains("Request Exception: ", LogType::Error));
    EXPECT_EQ(protocols, std::vector<std::string>{"LoginRequest"});
    // A body that fails authentication discredits its headers as well: the time that came with it
    // must not be taken over.
    EXPECT_EQ(network->GetLastSyncServerTime(), 0);
}

TEST_F(Transport, AGzipBodyExpandingPastTheLimitFailsCleanly) {
    ScriptedServer server;
    Configure(server.BaseUrl());
    // The limit applies to the unpacked size: 17 * 1,048,576 is 17,825,792 bytes, past the
    // 16,777,216 allowed, although the body sent is tiny.
    const Bytes bomb = Gzip(Bytes(17u * 1024u * 1024u, 0));  // some 17 KB on the wire
    server.Script({{"x-err-code", "0"}, {"x-content-encoding", "gzip"}}, Seal(bomb));

    auto outcome = Send<API::LoginRequest, API::LoginResponse>(Login());
    Await(outcome);

    EXPECT_EQ(outcome->code, API::Error::UNKNOWN);
    EXPECT_NE(outcome->message.find("gzip body expands beyond 16777216 bytes"), std::string::npos) << outcome->message;
}

TEST_F(Transport, HttpFailuresAndTimeOutsReportUnknownWithTheClientsText) {
    struct Case {
        const char* name;
        FaultRule fault;
    };
    // This must stay well below the 3000 ms delay of the second case, or its answer would arrive
    // before the client gives up.
    network->APIServerTimeout = 1;
    for (const Case& c :
         {Case{"status 500", Fault("/v1/account/login", 500)}, Case{"time-out", Fault("/v1/account/login", 0, 3000)}}) {
        // Both faults are on the same path, so the rules are replaced rather than added to;
        // otherwise the 500 could answer the time-out case as well.
        host.Faults().Replace({c.fault});
        console.Clear();
        auto outcome = Send<API::LoginRequest, API::LoginResponse>(Login());
        Await(outcome);
        host.Faults().Interrupt();  // lets the delayed answer go now
        host.Faults().Resume();

        EXPECT_EQ(outcome->code, API::Error::UNKNOWN) << c.name;
        EXPECT_FALSE(outcome->message.empty()) << c.name;
        EXPECT_TRUE(console.Contains(
            "Request Error: " + outcome->message + ", URL: " + host.BaseUrl() + "/v1/account/login", LogType::Error))
            << c.name;
    }
}

TEST_F(Transport, RefusedBeforeSendingReportUnknownOnTheQueueAndSendNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    // Each case breaks one precondition of sending: reachability, a URL that may be used, and
    // header values without line breaks. Configure replaces the transport, so the last case also
    // undoes the foreign URL of the one before it.
    const std::vector<Case> cases = {
        {"no network", [] { Engine::Network::SetReachability(Engine::NetworkReachability::NotReachable); },
         "no network"},
        {"plain http to another host", [this] { Configure("http://example.com"); },
         "backend URL refused, it must be https (plain http only to a loopback host): "
         "http://example.com/v1/account/login"},
        {"a header that cannot be sent", [this] { Configure(host.BaseUrl(), "app\r\nx-injected: 1"); },
         "Invalid value for the HTTP header x-app-id"},
    };
    for (const Case& c : cases) {
        c.arrange();
        auto outcome = Send<API::LoginRequest, API::LoginResponse>(Login());
        // Even a refusal known at once is not reported from inside Send, so a caller can finish
        // its own setup before its callback runs.
        EXPECT_EQ(outcome->Calls(), 0) << c.name << ": reported at a later drain";
        Await(outcome);

        EXPECT_EQ(outcome->code, API::Error::UNKNOWN) << c.name;
        EXPECT_NE(outcome->message.find(c.message), std::string::npos) << c.name << ": " << outcome->message;
        // Makes the network reachable again; without this the later cases would fail with "no
        // network" instead of their own reason.
        Engine::Network::Reset();
    }
    // This covers requests to the development host only; for the foreign URL it is the refusal
    // message above that shows the request was stopped.
    EXPECT_TRUE(Requests().empty());
}

TEST_F(Transport, TypesThatDoNotPairAreRefusedAtOnce) {
    // A LoginRequest pairs with a LoginResponse, not a BindResponse. There is no Await here:
    // unlike the refusals in the previous test, this error is reported before Send returns.
    auto outcome = Send<API::LoginRequest, API::BindResponse>(Login());

    EXPECT_EQ(outcome->errors, 1);
    EXPECT_EQ(outcome->code, API::Error::UNKNOWN);
    EXPECT_EQ(outcome->message, "request and response type not match");
    EXPECT_TRUE(console.Contains("request type LoginRequest response type BindResponse not match", LogType::Warning));
}

TEST_F(Transport, SendsTheCommonHeadersAsCapturedByTheFirstRequest) {
    Await(Send<API::LoginRequest, API::LoginResponse>(Login()));
    // The device id changes between the two requests, yet both must carry the first one, because
    // the common headers are captured once per transport.
    DadodeZOZ::Core::SDK::Env().SetDeviceId("device-2");
    Await(Send<API::LoginRequest, API::LoginResponse>(Login()));

    const std::string version = DadodeZOZ::Core::SDKUtil::Device::AppVersion();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Content-Type", "application/x-protobuf"},
        {"x-app-id", AppId},
        {"x-platform", "Google"},
        {"x-client-version", version},
        {"User-Agent", Engine::Application::Identifier() + "/Google/" + version},
        {"x-device-id", DeviceId},
        {"Accept-Encoding", "gzip"},
    };
    for (const Received& sent : Requests()) {
        for (const auto& [name, value] : expected) EXPECT_EQ(sent.Header(name), value) << name;
        EXPECT_FALSE(sent.Header("Authorization"));
        // A login encodes to far fewer than 128 bytes, so it is sent unpacked even with
        // compression on.
        EXPECT_FALSE(sent.Header("x-content-encoding"));
    }
    // This request is never sent. Filling it directly shows the exact list and order of fields,
    // which the recorded headers cannot, since they also hold what the HTTP client adds.
    Engine::WebRequest request("http://127.0.0.1/", "POST");
    network->FillRequestHeader(request);
    EXPECT_EQ(request.RequestHeaders().Fields(), expected) << "in this order, nothing else";
}

TEST_F(Transport, AuthorizesWithTheAccountsTokenOnlyMethodsThatDoNotSkipAuthorization) {
    // The response argument serves only to deduce the answer's type; its value is not used. The
    // result is the Authorization header of the request just recorded, or nothing if it had none.
    auto authorization = [this](const auto& request, auto response) {
        using TSend = std::decay_t<decltype(request)>;
        Await(Send<TSend, decltype(response)>(request));
        return Requests().back().Header("Authorization");
    };
    API::BindRequest bind;
    EXPECT_FALSE(authorization(bind, API::BindResponse())) << "no account";
    auto account = InstallAccount("");
    EXPECT_FALSE(authorization(bind, API::BindResponse())) << "no token";

    // The account is changed in place and not installed again, so this also shows that the token
    // is read for each request, unlike the captured common headers.
    account->token = "tok-1";
    EXPECT_EQ(authorization(bind, API::BindResponse()), "Bearer tok-1");
    EXPECT_EQ(authorization(BatchOfSize(10, true), API::ReportGameBatchResponse()), "Bearer tok-1");
    EXPECT_FALSE(authorization(Login(), API::LoginResponse())) << "login skips authorization";
}

TEST_F(Transport, EveryRequestEndsInExactlyOneCallback) {
    // The three methods end in different ways: login succeeds, bind fails with HTTP status 503,
    // and the batch is answered with error code 5.
    AnswerWith([](const WireRequest& request) {
        return request.path == "/v1/gm/events" ? WireAnswer{5, "not found", {}}
                                               : WireAnswer{0, "", Encoding(Player(1))};
    });
    host.Faults().Replace({Fault("/v1/account/bind", 503)});
    // The outcomes have different response types, so each is wrapped in a function that returns
    // its number of calls. The functions hold the outcomes by shared pointer and keep them alive.
    std::vector<std::function<int()>> calls;
    // Nothing is awaited inside the loop, so all twelve requests are outstanding together.
    for (int i = 0; i < 4; ++i) {
        auto login = Send<API::LoginRequest, API::LoginResponse>(Login());
        auto bind = Send<API::BindRequest, API::BindResponse>(API::BindRequest());
        auto batch = Send<API::ReportGameBatchRequest, API::ReportGameBatchResponse>(BatchOfSize(10, true));
        calls.push_back([login] { return login->Calls(); });
        calls.push_back([bind] { return bind->Calls(); });
        calls.push_back([batch] { return batch->Calls(); });
    }

    ASSERT_TRUE(frames.Until("every callback", [&] {
        return std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c() > 0; });
    }));
    // The wait above ends once each request has been called back at least once. The extra frames
    // give a second callback time to arrive, which would raise a count to 2.
    for (int i = 0; i < 10; ++i) Engine::Application::StepFrame(0.02f);

    for (const auto& c : calls) EXPECT_EQ(c(), 1);
}

// Against the emulated account service, which checks the bearer token of
// every method that does not skip authorization.
class TransportAgainstTheBackend : public TransportTest {
protected:
    void SetUp() override {
        // The base fixture starts its own host and points the transport at it, so the Configure at
        // the end is needed to move the transport to the emulated backend.
        TransportTest::SetUp();
        backend.Install(backendHost);
        DevHostTool::DevHostConfig config;
        config.secrets = {{"backend", Secret}, {"experiment", "unused"}};
        backendHost.Start(config);
        Configure(backendHost.BaseUrl());
    }
    void TearDown() override {
        // The base fixture goes first because it drops the transport, so no client is left when
        // the backend's host stops.
        TransportTest::TearDown();
        backendHost.Stop();
    }

    // Members are destroyed in reverse order, the backend before its host, so the host has to be
    // stopped by then, as TearDown does.
    DevHostTool::DevHost backendHost;
    DevHostTool::EmulatedBackend backend{std::map<std::string, std::string>{}};
};

TEST_F(TransportAgainstTheBackend, LogsInThenBindsWithTheIssuedToken) {
    std::vector<SDKErrorCode> tokenErrors;
    EventBus::Subscribe<EventSDkError>([&](const EventSDkError& e) { tokenErrors.push_back(e.errorCode); });

    auto login = Send<API::LoginRequest, API::LoginResponse>(Login());
    Await(login);
    ASSERT_EQ(login->responses, 1) << login->message;
    ASSERT_FALSE(login->response->access_token().empty());

    // Binding does not skip authorization, so it succeeds only because the token issued at login
    // is now offered by the installed account.
    auto account = InstallAccount(login->response->access_token());
    API::BindRequest bind;
    bind.set_provider(API::Provider::PROVIDER_GOOGLE);
    bind.set_credential("google-1");
    auto bound = Send<API::BindRequest, API::BindResponse>(bind);
    Await(bound);
    ASSERT_EQ(bound->responses, 1) << bound->message;
    EXPECT_TRUE(bound->response->success());

    account->token = "never-issued";
    auto refused = Send<API::BindRequest, API::BindResponse>(bind);
    Await(refused);
    EXPECT_EQ(refused->code, API::Error::AUTH_INVALID_TOKEN);
    // The list covers the whole test, so exactly one entry means that neither the login nor the
    // accepted bind raised a token error.
    EXPECT_EQ(tokenErrors, std::vector<SDKErrorCode>{SDKErrorCode::NetworkTokenExpireError});
    EXPECT_TRUE(network->HasConnectServer());
}
