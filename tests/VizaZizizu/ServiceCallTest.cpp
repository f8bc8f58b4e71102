// The experiment store's calls to the experiment service, against the
// development host on loopback.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "VizaZizizu/VizaZizizuCompression.h"
#include "VizaZizizuTestSupport.h"
#include "tests/Support/LocalHttpServer.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/ExperimentService.h"
#include "tools/devhost/FaultTable.h"

using namespace VizaZizizuTesting;
namespace TimeDate = DadodeZOZ::Core::SDKUtil::TimeDate;

namespace {

// Runs the store's refreshes and event reports over real HTTP, against the development host for
// ordinary cases and against small servers of the test's own where an answer must be foreign,
// silent or empty. A test scripts an answer or a fault, starts a call, and steps frames until a
// callback or a log line shows the end. It then compares what the store holds with what the
// service recorded in its snapshot. Addresses, time-out and clock are set through static functions
// and must be in place before the call that uses them. Handlers run beside the test thread, so
// what they share with it is guarded by a mutex.
constexpr const char* ParamsPath = "/v1/params/evaluate";
constexpr const char* EventsPath = "/v1/dm/events";

// What reached one RefreshFromServer caller.
struct Outcome {
    // Counted instead of flagged, so that a callback called twice is noticed.
    int successes = 0;
    int errors = 0;
    std::string message;
    int Calls() const { return successes + errors; }
};

// Global because the clock hook takes a plain function, which cannot capture a variable of the
// test.
std::int64_t g_deviceNowMs = 0;
std::chrono::system_clock::time_point FixedNow() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(g_deviceNowMs));
}

// Connects the store to a development host that holds the same secret, so each side can decipher
// the other. The service is added before the host starts, and the addresses are set after it, from
// the running host's base URL.
class ServiceCallTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        service.AddTo(host);
        DevHostTool::DevHostConfig config;
        config.secrets = {{"experiment", Secret}};
        host.Start(config);
        VZ::VizaZizizu::SetServiceUrlsForTests(host.BaseUrl() + ParamsPath, host.BaseUrl() + EventsPath);
    }
    void TearDown() override {
        // Puts the real clock back, or a test run later in this process would see the fixed time.
        TimeDate::SetNowForTests(nullptr);
        StoreTest::TearDown();
        host.Stop();
    }

    std::shared_ptr<Outcome> Refresh(VZ::VizaZizizu& store, const std::string& player = "p1",
                                     const std::map<std::string, nlohmann::json>& properties = {}) {
        // Shared with both callbacks, so an answer that arrives after the test has let go of the
        // outcome still writes to a live object.
        auto outcome = std::make_shared<Outcome>();
        store.RefreshFromServer(
            player, "device-secret-id", properties, [outcome] { ++outcome->successes; },
            [outcome](const std::string& message) {
                ++outcome->errors;
                outcome->message = message;
            });
        return outcome;
    }
    std::shared_ptr<Outcome> RefreshAndWait(VZ::VizaZizizu& store, const std::string& player = "p1",
                                            const std::map<std::string, nlohmann::json>& properties = {}) {
        auto outcome = Refresh(store, player, properties);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
        // nothing. Callers still have to check which callback ran.
        EXPECT_TRUE(frames.Until("the call's answer", [&] { return outcome->Calls() > 0; }));
        return outcome;
    }
    // Logs one event and steps until its report has finished.
    void LogAndWait(VZ::VizaZizizu& store, const std::string& name) {
        // Cleared first, so that an earlier report under the same name cannot end the wait.
        console.Clear();
        store.LogEvent(name, 1.5, VZ::DMUserContext{});
        // The prefix is common to the success and the error line, so the wait ends either way and
        // the caller checks the result.
        ASSERT_TRUE(frames.Until("the event's report",
                                 [&] { return console.Contains("VizaZizizu LogEvent DM [" + name + "]"); }));
    }
    // Replaces the whole table, so a rule of an earlier step does not go on beside the new one.
    void Fault(const nlohmann::json& rule) { host.Faults().Replace({DevHostTool::FaultRule::FromJson(rule)}); }

    DevHostTool::ExperimentService service;
    // Declared after the service it serves and so destroyed before it.
    DevHostTool::DevHost host;
};

// The shop topic as the service assigns it to a player.
nlohmann::json ServerShop(int price) {
    return {{"environment", 2},
            {"params",
             {{"shop",
               {{"schema", {{"price", 3}}},
                {"values", {{"price", price}}},
                {"experiment", {{"topicId", "t-shop"}, {"caseId", "c-srv"}, {"enterTimeMs", 33}}}}}}},
            {"descriptions", {{"shop", "the price test"}}}};
}

}  // namespace

TEST_F(ServiceCallTest, ARefreshAppliesThePlayersAssignmentAndSendsTheStoredExperiments) {
    // The players get different prices, 80 and 60, so an answer given to the wrong one would show.
    service.ScriptAnswer("p1", ServerShop(80));
    service.ScriptAnswer("p2", ServerShop(60));
    VZ::VizaZizizu& store = Initialized();
    // Set before the refresh, so that the exposure must travel in the request and then outlast an
    // answer that names none.
    store.SetTopicExposureTimeMs("shop", 444);

    const auto outcome = RefreshAndWait(store, "p1", {{"level", 7}});
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->errors, 0);
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 80);
    EXPECT_TRUE(console.Contains("VizaZizizu: Loaded AB test config from server.", Engine::LogType::Log));
    const auto experiment = store.BuildExperimentsForRequest().at("shop");
    EXPECT_EQ(experiment.caseId, "c-srv");
    EXPECT_EQ(experiment.exposureTimeMs, 444) << "the server sent no exposure: the stored one stays";

    // Compared as a whole, so a surplus field fails as well. The experiment sent is the one stored
    // before the answer, with case c-1 and entry time 11, not the c-srv that the same call brings
    // back.
    const nlohmann::json evaluation = service.Snapshot()["evaluations"][0];
    EXPECT_EQ(evaluation, nlohmann::json::parse(R"({"appId": "app-dm", "playerId": "p1",
        "deviceId": "device-secret-id", "userProperties": {"level": 7},
        "experiments": {"shop": {"topicId": "t-shop", "caseId": "c-1", "enterTimeMs": 11, "exposureTimeMs": 444}}})"));

    EXPECT_EQ(RefreshAndWait(store, "p2")->successes, 1);
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 60) << "answers are per player";
}

// Mended: the request's log line does not show the device id.
TEST_F(ServiceCallTest, TheRequestLogLineHidesTheDeviceId) {
    VZ::VizaZizizu& store = Initialized();
    RefreshAndWait(store);
    const auto lines = console.Messages(Engine::LogType::Log);
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& text) {
        return text.starts_with("VizaZizizu: GetParamsRequest (JSON) : ");
    });
    // Asserted before the line is read, since without a match the iterator points past the end.
    ASSERT_NE(line, lines.end());
    // The player id must still be there, which shows that the line is the logged request and that
    // just the device id was left out.
    EXPECT_NE(line->find(R"("playerId":"p1")"), std::string::npos) << *line;
    EXPECT_EQ(line->find("device-secret-id"), std::string::npos) << *line;
}

TEST_F(ServiceCallTest, NoCallbackBeforeInitializeOrWithoutAUserId) {
    VZ::VizaZizizu& store = Store();
    // Refresh without the wait, as no callback is expected and a wait for one would only run out.
    const auto before = Refresh(store);
    Initialized();
    const auto noUser = Refresh(store, "");
    // Steps 20 frames so that a callback queued by mistake would have had its turn before the
    // counts are checked.
    for (int i = 0; i < 20; ++i) Engine::Application::StepFrame(0.02f);
    EXPECT_EQ(before->Calls(), 0);
    EXPECT_EQ(noUser->Calls(), 0);
    EXPECT_TRUE(console.Contains("userId 不能为空!!!!!", Engine::LogType::Error));
    EXPECT_TRUE(service.Snapshot()["evaluations"].empty());
}

TEST_F(ServiceCallTest, FailedExchangesAndUnreadableAnswersReachOnErrorAndChangeNothing) {
    VZ::VizaZizizu& store = Initialized();
    service.ScriptAnswer("p1", ServerShop(80));
    // Starts from a server value of 80. The later answers all carry 10, so reading 80 at the end
    // shows that none of them was applied, and also that the store did not fall back to the
    // default 100.
    ASSERT_EQ(RefreshAndWait(store)->successes, 1);

    service.ScriptAnswer("p1", ServerShop(10));
    Fault({{"path", ParamsPath}, {"status", 503}});
    const auto failed = RefreshAndWait(store);
    EXPECT_EQ(failed->errors, 1);
    EXPECT_TRUE(console.Contains("VizaZizizu RefreshFromServer error: " + failed->message, Engine::LogType::Error));

    Fault({{"path", ParamsPath}, {"drop", true}});
    EXPECT_EQ(RefreshAndWait(store)->errors, 1);
    // Removes the dropped-connection rule, so the next failure comes from the answer itself.
    host.Faults().Replace({});

    // A server whose answer is enciphered under another key.
    TestSupport::LocalHttpServer foreign;
    foreign.Http.Post(ParamsPath, [](const httplib::Request&, httplib::Response& response) {
        const std::string json = ServerShop(10).dump();
        const auto blob = DadodeZOZ::Save::AesGcmCipher::Encrypt(std::vector<std::uint8_t>(json.begin(), json.end()),
                                                                 DadodeZOZ::Save::KeyFromSecret("another-secret"));
        response.set_content(std::string(blob.begin(), blob.end()), "application/octet-stream");
    });
    foreign.Start();
    VZ::VizaZizizu::SetServiceUrlsForTests(foreign.BaseUrl() + ParamsPath, foreign.BaseUrl() + EventsPath);
    const auto unreadable = RefreshAndWait(store);
    EXPECT_EQ(unreadable->errors, 1);
    // The exchange itself succeeded, so the error has to come from deciphering: under another key
    // the tag does not verify, and the caller gets that message.
    EXPECT_EQ(unreadable->message, "The computed authentication tag did not match the input authentication tag.");
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 80) << "nothing applied";
}

// Mended: the answer is unpacked under the transport's size cap.
TEST_F(ServiceCallTest, AnAnswerExpandingPastTheSizeCapFailsInsteadOfBeingRead) {
    VZ::VizaZizizu& store = Initialized();
    nlohmann::json bomb = ServerShop(10);
    // A run of one letter packs into a small body but unpacks to more than the cap allows. It sits
    // in the descriptions, which the configuration parser ignores, so size is the only reason for
    // the answer to fail.
    bomb["descriptions"]["shop"] =
        std::string(DadodeZOZ::Network::NetworkCompressionUtil::MaxDecompressedBytes + 1024, 'a');
    service.ScriptAnswer("p1", std::move(bomb));
    const auto outcome = RefreshAndWait(store);
    EXPECT_EQ(outcome->errors, 1);
    EXPECT_TRUE(console.Contains("VizaZizizu RefreshFromServer process response error: ", Engine::LogType::Error));
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100);
}

TEST_F(ServiceCallTest, TheServerClockOfAnAnswerDatesTheNextEvent) {
    VZ::VizaZizizu& store = Initialized();
    // 1,000,000 ms is less than 17 minutes after the epoch, so a time taken from the device cannot
    // be mistaken for the server's.
    g_deviceNowMs = 1'000'000;  // far behind the devhost's real clock
    TimeDate::SetNowForTests(&FixedNow);
    ASSERT_EQ(RefreshAndWait(store)->successes, 1);
    const std::int64_t server = store.LastSyncServerTime();
    ASSERT_GT(server, g_deviceNowMs);
    // The device clock stands still, so no time has passed since the answer and the two are
    // exactly equal.
    EXPECT_EQ(store.GetServerTime(), server);

    // The store adds the time passed on the device to the server time it learnt: one second here
    // makes server + 1000, both for the batch and for the event.
    g_deviceNowMs += 1000;
    LogAndWait(store, "purchase");
    const nlohmann::json batch = service.Snapshot()["batches"][0];
    const nlohmann::json event = service.Snapshot()["events"][0];
    EXPECT_EQ(batch["sentAtMs"], server + 1000);
    EXPECT_EQ(event["eventTimeMs"], server + 1000);
    EXPECT_EQ(event["eventName"], "purchase");
    EXPECT_EQ(event["primaryValue"], 1.5);
    // 36 characters is the length of a UUID written with its hyphens.
    EXPECT_EQ(event["eventId"].get<std::string>().size(), 36u);
}

TEST_F(ServiceCallTest, TheSequenceIsStoredAfterEachReportThatSucceeded) {
    VZ::VizaZizizu& store = Initialized();
    LogAndWait(store, "e1");
    // Fails one report only, so that e2 uses up number 2 and e3 goes through with number 3.
    Fault({{"path", EventsPath}, {"status", 503}, {"times", 1}});
    LogAndWait(store, "e2");
    EXPECT_TRUE(console.Contains("VizaZizizu LogEvent DM [e2] error: ", Engine::LogType::Error));
    LogAndWait(store, "e3");
    EXPECT_TRUE(console.Contains("VizaZizizu LogEvent DM [e3] success", Engine::LogType::Log));
    // The failed number is not used again: e1 took 1, e2 took 2 and e3 took 3.
    EXPECT_EQ(Engine::Prefs::GetString("DM_SEQ_CACHE"), "3");
    // The second batch the service recorded is that of e3, since the failed report of e2 left no
    // record.
    EXPECT_EQ(service.Snapshot()["batches"][1]["seqs"], nlohmann::json::array({3}));

    // A launch whose only report fails stores nothing: the next launch goes on from 3.
    Restart();
    VZ::VizaZizizu& again = Initialized();
    EXPECT_EQ(again.DmSeq(), 3u);
    // No count of times here, so the rule stays in force for the only report of this launch.
    Fault({{"path", EventsPath}, {"status", 503}});
    LogAndWait(again, "e4");
    Restart();
    // e4 moved the sequence on in memory only. As its report failed, the stored value is still
    // that of the last success.
    EXPECT_EQ(Engine::Prefs::GetString("DM_SEQ_CACHE"), "3");
}

TEST_F(ServiceCallTest, RequestsCarryTheHeadersAndAreCompressedOnlyWhenThatPays) {
    struct Seen {
        std::string encoding, userAgent, platform, appId, version, contentType;
    };
    std::mutex lock;
    std::vector<Seen> seen;
    // A host of its own, whose handler sees the request as it came over the wire, with the headers
    // the experiment service does not show in its snapshot.
    DevHostTool::DevHost recorder;
    recorder.AddWireHandler("experiment", ParamsPath, [&](const DevHostTool::WireRequest& request) {
        auto header = [&](const char* name) {
            const auto found = request.headers.find(name);
            // A header that was not sent gets a text of its own, so it is told apart from one sent
            // empty.
            return found == request.headers.end() ? std::string("<none>") : found->second;
        };
        std::lock_guard guard(lock);
        seen.push_back({header("x-content-encoding"), header("User-Agent"), header("x-platform"), header("x-app-id"),
                        header("x-client-version"), header("Content-Type")});
        return DevHostTool::WireAnswer{0, "", std::vector<std::uint8_t>{'{', '}'}};
    });
    DevHostTool::DevHostConfig config;
    config.secrets = {{"experiment", Secret}};
    recorder.Start(config);
    VZ::VizaZizizu::SetServiceUrlsForTests(recorder.BaseUrl() + ParamsPath, recorder.BaseUrl() + EventsPath);

    // Without defaults there are no experiments to send, which keeps the first request's body
    // under 128 bytes.
    VZ::VizaZizizu& store = Initialized(VZ::DMGetParamsResponse{});
    RefreshAndWait(store, "p");
    // 400 equal letters take the body over the limit and pack well, so it is sent compressed.
    RefreshAndWait(store, "p", {{"text", std::string(400, 'x')}});
    // Stopped before the list is read, because the checks below do not take the lock.
    recorder.Stop();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].encoding, "<none>") << "shorter than 128 bytes";
    EXPECT_EQ(seen[1].encoding, "gzip");
    EXPECT_EQ(seen[0].userAgent, "com.tileshell.app/Google/1.0.0");
    EXPECT_EQ(seen[0].platform, "Google");
    EXPECT_EQ(seen[0].appId, AppId);
    EXPECT_EQ(seen[0].version, "1.0.0");
    EXPECT_EQ(seen[0].contentType, "application/json");
}

TEST(VizaZizizuCompression, OnlyBodiesOf128BytesOrMoreThatShrinkAreCompressed) {
    namespace Compression = DadodeZOZ::VizaZizizu::VizaZizizuCompression;
    // The two lengths on either side of the limit: 127 bytes are given back as they are, 128 are
    // packed.
    const std::vector<std::uint8_t> short127(127, 'a');
    const std::vector<std::uint8_t> long128(128, 'a');
    std::vector<std::uint8_t> noise(256);
    // A fixed seed gives the same bytes in every run. Random bytes do not pack, and the gzip
    // header and trailer would make them longer, so the input has to come back unchanged although
    // it is over the limit.
    std::mt19937 random(3);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());

    EXPECT_EQ(Compression::CompressGZip(short127), short127);
    const auto packed = Compression::CompressGZip(long128);
    EXPECT_LT(packed.size(), long128.size());
    EXPECT_EQ(Compression::DecompressGZip(packed), long128);
    EXPECT_EQ(Compression::CompressGZip(noise), noise);
    EXPECT_EQ(Compression::DecompressGZip(noise), noise) << "not a gzip stream: given back";
}

TEST(DMRecords, AUserContextWritesOnlyTheMembersThatAreSet) {
    DadodeZOZ::VizaZizizu::DMUserContext user;
    user.playerId = "p";
    user.deviceId = "d";
    // Compared as text, so the order of the members counts as well; ordered_json keeps them in the
    // order they were written.
    EXPECT_EQ(nlohmann::ordered_json(user).dump(), R"({"playerId":"p","deviceId":"d"})");

    DadodeZOZ::VizaZizizu::DMExperiment experiment;
    experiment.caseId = "c";
    // The entry time is written even when it is 0, unlike the optional members, which are left out
    // while unset.
    EXPECT_EQ(nlohmann::ordered_json(experiment).dump(), R"({"caseId":"c","enterTimeMs":0})");
}

// Mended: a service that never answers ends the call after the time-out
// instead of holding it open for ever.
TEST_F(ServiceCallTest, AServiceThatNeverAnswersFailsTheCallAfterTheTimeOut) {
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    TestSupport::LocalHttpServer silent;
    silent.Http.Post(ParamsPath, [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock guard(lock);
        // Holds the request open until the test releases it. The limit of 60 seconds keeps the
        // handler from blocking the server for ever if that does not happen.
        released.wait_for(guard, std::chrono::seconds(60), [&] { return release; });
        response.status = 500;
    });
    silent.Start();
    VZ::VizaZizizu::SetServiceUrlsForTests(silent.BaseUrl() + ParamsPath, silent.BaseUrl() + EventsPath);

    // Shortened before the call is made, so that the time-out ends it long before the handler
    // gives up waiting.
    VZ::VizaZizizu::SetRequestTimeoutForTests(1);

    VZ::VizaZizizu& store = Initialized();
    const auto outcome = Refresh(store);
    // EXPECT and not ASSERT, so that the handler is released below even when the call did not end;
    // leaving here would keep it waiting for its full limit.
    EXPECT_TRUE(frames.Until("the call's end", [&] { return outcome->Calls() > 0; }));
    {
        std::lock_guard guard(lock);
        release = true;
    }
    released.notify_all();
    EXPECT_EQ(outcome->errors, 1);
    EXPECT_NE(outcome->message.find("Request timeout"), std::string::npos) << outcome->message;
}

TEST_F(ServiceCallTest, AnEmptyAnswerCallsNoCallbackAndAClockOutOfRangeIsNotLearnt) {
    std::mutex lock;
    std::string body;
    int served = 0;
    TestSupport::LocalHttpServer server;
    server.Http.Post(ParamsPath, [&](const httplib::Request&, httplib::Response& response) {
        std::lock_guard guard(lock);
        ++served;
        // The largest unsigned 64-bit value, about twice what a signed 64-bit time can hold. It is
        // sent with both answers, so the successful one must not teach it to the store either.
        response.set_header("x-server-time", "18446744073709551615");
        response.set_content(body, "application/octet-stream");
    });
    server.Start();
    VZ::VizaZizizu::SetServiceUrlsForTests(server.BaseUrl() + ParamsPath, server.BaseUrl() + EventsPath);
    VZ::VizaZizizu& store = Initialized();

    // The empty answer first, then a full one: once the second has been
    // answered, the first (sent before it) has long completed.
    const auto empty = Refresh(store);
    // Waits until the first request has been answered from the still empty body. If the body were
    // filled earlier, that request could receive the full answer and call its callback.
    ASSERT_TRUE(frames.Until("the first request at the server", [&] {
        std::lock_guard guard(lock);
        return served == 1;
    }));

    {
        const std::string json = ServerShop(80).dump();
        const auto blob = DadodeZOZ::Save::AesGcmCipher::Encrypt(std::vector<std::uint8_t>(json.begin(), json.end()),
                                                                 DadodeZOZ::Save::KeyFromSecret(Secret));
        // Enciphered before the lock is taken, so the lock covers just the change of the shared
        // body.
        std::lock_guard guard(lock);
        body.assign(blob.begin(), blob.end());
    }
    EXPECT_EQ(RefreshAndWait(store)->successes, 1);
    EXPECT_EQ(empty->Calls(), 0);
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 80);
    // Still 0 after a successful refresh: the clock header is judged apart from the body, and a
    // bad one does not fail the call.
    EXPECT_EQ(store.LastSyncServerTime(), 0) << "a server time the clock cannot hold";
}

// The hosts are settings: without one a call fails with an error that names
// the setting; hosts named at run time take the calls there.
TEST_F(ServiceCallTest, TheServiceHostsComeFromTheSettingsAndNoHostIsAnError) {
    // Clears the addresses SetUp put in place and then the hosts as well, so that the store has no
    // address left to call.
    VZ::VizaZizizu::SetServiceUrlsForTests("", "");
    VZ::VizaZizizu::SetServiceHosts("", "");
    VZ::VizaZizizu& store = Initialized();
    const auto refused = RefreshAndWait(store);
    EXPECT_EQ(refused->errors, 1);
    EXPECT_NE(refused->message.find("SHELL_EXPERIMENT_PARAMS_HOST"), std::string::npos) << refused->message;

    service.ScriptAnswer("p1", ServerShop(80));
    // The first host ends in a slash and the second does not. Both must give an address with a
    // single slash before the path, as the two checks below compare it exactly.
    VZ::VizaZizizu::SetServiceHosts(host.BaseUrl() + "/", host.BaseUrl());
    EXPECT_EQ(VZ::VizaZizizu::RequestUrl(), host.BaseUrl() + ParamsPath);
    EXPECT_EQ(VZ::VizaZizizu::EventUrl(), host.BaseUrl() + EventsPath);
    EXPECT_EQ(RefreshAndWait(store)->successes, 1);
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 80);
    // The hosts belong to the class and not to one store, so they are cleared again for the tests
    // that follow.
    VZ::VizaZizizu::SetServiceHosts("", "");
}
