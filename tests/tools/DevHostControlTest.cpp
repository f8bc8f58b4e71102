/*
 * Sends control commands to a running devhost and checks what they change: forced error codes, a
 * reset, and the release of held answers. Control() returns the HTTP status of the command, 200 if
 * it was accepted and 400 if it was refused, and State() shows the effect on the services. Faults
 * and service state are separate: a reset empties the state and leaves the faults, so clearing
 * both takes both keys.
 */
#include <gtest/gtest.h>

#include <future>

#include "tests/Support/DevHostClient.h"
#include "tests/tools/BackendClient.h"

using BackendClient::API::KeepAliveRequest;
using BackendClient::API::KeepAliveResponse;
using BackendClient::API::LoginRequest;
using BackendClient::API::LoginResponse;
using BackendClient::API::ReportGameBatchRequest;
using BackendClient::API::ReportGameBatchResponse;

namespace {

using DevHostControlTest = BackendClient::BackendTest;

// Only builds the request: the forced-error test needs the whole answer with its code, while
// Login() hands back just the message.
LoginRequest DeviceLogin(const std::string& identifier) {
    LoginRequest request;
    request.set_provider(BackendClient::API::Provider::PROVIDER_DEVICE);
    request.set_identifier(identifier);
    return request;
}

}  // namespace

TEST_F(DevHostControlTest, ForcedErrorCodesAnswerTheNextCallsWithoutReachingTheService) {
    struct Case {
        const char* path;
        int errCode;
    };
    for (const Case c : {Case{"/v1/account/login", 101}, Case{"/v1/account/login", 102}, Case{"/v1/gm/events", 305}}) {
        // nlohmann::json reads a list of string-keyed pairs as an object, so the extra braces make
        // this an array with one rule.
        ASSERT_EQ(
            Control({{"faults", {{{"path", c.path}, {"errCode", c.errCode}, {"errMsg", "forced"}, {"times", 2}}}}}),
            200);
        const auto send = [&] {
            // Both branches need one type, so the events call is read as a LoginResponse too. That
            // is enough here, as only the codes and the absence of a message are checked.
            return c.path == std::string("/v1/gm/events") ? Call<LoginResponse>(c.path, ReportGameBatchRequest())
                                                          : Call<LoginResponse>(c.path, DeviceLogin("device-a"));
        };
        // Taken after the command, so a difference could only come from the two forced calls.
        const auto before = State();
        for (int call = 0; call < 2; ++call) {
            const auto answer = send();
            EXPECT_EQ(answer.status, 200) << c.path;
            EXPECT_EQ(answer.errCode, std::to_string(c.errCode)) << c.path;
            EXPECT_EQ(answer.errMsg, "forced") << c.path;
            EXPECT_FALSE(answer.message) << c.path;
        }
        EXPECT_EQ(State(), before) << c.path << ": a forced answer changes nothing";
        EXPECT_EQ(send().errCode, "0") << c.path << ": only the next two calls";
    }

    // A rule may give one kind of answer, not an error code and an HTTP status together, and a
    // message needs a code to go with.
    EXPECT_EQ(Control({{"faults", {{{"path", "/v1/account/alive"}, {"errCode", 101}, {"status", 503}}}}}), 400);
    EXPECT_EQ(Control({{"faults", {{{"path", "/v1/account/alive"}, {"errMsg", "no code"}}}}}), 400);
}

TEST_F(DevHostControlTest, ResetForgetsEveryServiceStateButNotTheFaults) {
    const LoginResponse before = Login("device-a");
    ReportGameBatchRequest batch;
    batch.add_events()->set_event_id("e-1");
    ASSERT_TRUE(Call<ReportGameBatchResponse>("/v1/gm/events", batch).Ok());
    // No "times" here, so the rule is still in force after the reset and answers "102" below.
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/account/alive"}, {"errCode", 102}}}}}), 200);

    ASSERT_EQ(Control({{"reset", true}}), 200);
    const auto state = State();
    EXPECT_TRUE(state["accounts"]["players"].empty());
    EXPECT_TRUE(state["events"]["events"].empty());
    EXPECT_TRUE(state["payments"]["orders"].empty());
    EXPECT_EQ(Call<KeepAliveResponse>("/v1/account/alive", KeepAliveRequest()).errCode, "102");

    // The faults have to go as well, or the forced "102" would hide the "101" that the forgotten
    // token gets next.
    ASSERT_EQ(Control({{"faults", nlohmann::json::array()}, {"reset", true}}), 200);
    EXPECT_EQ(Call<KeepAliveResponse>("/v1/account/alive", KeepAliveRequest(), before.access_token()).errCode, "101");
    const LoginResponse after = Login("device-a");
    EXPECT_TRUE(after.is_new_user());
    EXPECT_EQ(after.player_id(), before.player_id()) << "ids start over";
    ASSERT_TRUE(Call<ReportGameBatchResponse>("/v1/gm/events", batch).Ok());
    // The event id e-1 was sent before the reset too; had the backend remembered it, this would be
    // 1.
    EXPECT_EQ(State()["events"]["duplicates"], 0);

    // An empty command, a wrong type, a misspelt key and an unknown key beside a valid one: a typo
    // is refused instead of passing as a success that did nothing.
    for (const char* bad : {R"({})", R"({"reset": 1})", R"({"rest": true})", R"({"faults": [], "extra": 1})"}) {
        EXPECT_EQ(Control(nlohmann::json::parse(bad)), 400) << bad;
    }
}

TEST_F(DevHostControlTest, ReleasingHeldAnswersSendsThemAtOnce) {
    // Ten minutes is far longer than the test should run, so an answer that arrives can only come
    // from the release.
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/account/login"}, {"answerDelayMs", 600000}, {"times", 1}}}}}), 200);
    // Login blocks until it is answered, so it gets a thread of its own and the test goes on
    // through a second client.
    auto held = std::async(std::launch::async, [this] { return Login("device-a"); });
    // The login is handled; only its answer waits.
    httplib::Client control("127.0.0.1", _host.Port());
    while (TestSupport::DevHostState(control)["accounts"]["players"].empty()) std::this_thread::yield();
    // A zero wait only polls: the player already exists, yet the login has not returned.
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    ASSERT_EQ(TestSupport::DevHostControl(control, {{"releaseHeldAnswers", true}}), 200);

    EXPECT_GT(held.get().player_id(), 0);
    EXPECT_EQ(Control({{"releaseHeldAnswers", 1}}), 400);
}
