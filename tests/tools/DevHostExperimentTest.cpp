/*
 * Checks the two experiment endpoints, parameter evaluation and event logging, which exchange
 * sealed JSON instead of protobuf messages. PostJson() seals a text, posts it and opens the
 * answer, and State() then shows what the service recorded. Failures come back as an HTTP status
 * here, not as an error code in the answer.
 */
#include <gtest/gtest.h>

#include "tests/tools/BackendClient.h"

namespace {

class DevHostExperimentTest : public BackendClient::BackendTest {
protected:
    // Posts JSON the way the experiment store does; the answer's JSON, or
    // the HTTP status when the exchange failed.
    std::variant<nlohmann::json, int> PostJson(const char* path, const std::string& json) {
        const WireMessages::Bytes body = WireMessages::Text(json);
        auto result = _client->Post(path, WireMessages::Seal(body, _experimentKey), "application/json");
        // No response at all; -1 cannot be confused with an HTTP status.
        if (!result) return -1;
        // Returns before Open, so the body of a failed answer is neither decrypted nor parsed.
        if (result->status != 200) return result->status;
        const WireMessages::Bytes plain = WireMessages::Open(result->body, _experimentKey);
        return nlohmann::json::parse(plain.begin(), plain.end());
    }

    // Seals the requests and opens the answers. It is derived from the experiment secret, apart
    // from the _backendKey the other services use.
    const WireMessages::Bytes _experimentKey = DadodeZOZ::Save::KeyFromSecret(BackendClient::ExperimentSecret);
};

}  // namespace

TEST_F(DevHostExperimentTest, ParametersAnswerNothingNewAndEventsAreKept) {
    const auto params = PostJson("/v1/params/evaluate",
                                 R"({"appId":"tiles","playerId":"42","experiments":{},"userProperties":{"lv":3}})");
    // Has to stop the test on failure: std::get throws std::bad_variant_access if the variant
    // holds a status.
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(params));
    // Compares the whole answer, so an additional key would fail too. The empty params object is
    // how the service says it has nothing new.
    EXPECT_EQ(std::get<nlohmann::json>(params),
              (nlohmann::json{{"environment", 2}, {"params", nlohmann::json::object()}}));

    const auto logged = PostJson("/v1/dm/events", R"({"appId":"tiles","platform":"Google","sentAtMs":5,
        "user":{"playerId":"42"},
        "events":[{"eventId":"d-1","eventName":"win","eventTimeMs":5,"primaryValue":1.5,"seq":1}]})");
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(logged));
    EXPECT_EQ(std::get<nlohmann::json>(logged), nlohmann::json::object());

    const auto state = State()["experiment"];
    ASSERT_EQ(state["evaluations"].size(), 1u);
    EXPECT_EQ(state["evaluations"][0]["userProperties"]["lv"], 3);
    ASSERT_EQ(state["events"].size(), 1u);
    EXPECT_EQ(state["events"][0]["eventName"], "win");

    // Both bodies are valid JSON of the wrong shape: an array in place of the request object, and
    // an object in place of the event list.
    EXPECT_EQ(std::get<int>(PostJson("/v1/params/evaluate", "[1]")), 500);
    EXPECT_EQ(std::get<int>(PostJson("/v1/dm/events", R"({"events":{}})")), 500);
}
