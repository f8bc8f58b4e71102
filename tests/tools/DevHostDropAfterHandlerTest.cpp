// The lost-answer fault: the handler runs (the batch is stored), the client
// gets no answer.
#include <gtest/gtest.h>

#include "tests/tools/BackendClient.h"
#include "tools/devhost/FaultRule.h"

namespace {

class DevHostDropAfterHandlerTest : public BackendClient::BackendTest {};

// Builds an equal batch on each call, with the same event id, so a second call stands for a client
// sending its batch again.
BackendClient::API::ReportGameBatchRequest OneEventBatch() {
    BackendClient::API::ReportGameBatchRequest batch;
    batch.set_app_id("tiles");
    auto* event = batch.add_events();
    event->set_event_id("e-1");
    event->set_event_name("level_start");
    event->set_seq(1);
    return batch;
}

}  // namespace

TEST_F(DevHostDropAfterHandlerTest, TheBatchIsStoredAndTheAnswerLost) {
    // Limited to one call so that the resend below is answered.
    ASSERT_EQ(Control({{"faults", {{{"path", "/v1/gm/events"}, {"dropAfterHandler", true}, {"times", 1}}}}}), 200);
    const std::string encoded = OneEventBatch().SerializeAsString();
    // Sealed and posted by hand because the bare httplib result is wanted: it converts to false
    // when no response came back.
    auto lost = _client->Post("/v1/gm/events", {{"x-device-id", BackendClient::DeviceId}},
                              WireMessages::Seal(WireMessages::Bytes(encoded.begin(), encoded.end()), _backendKey),
                              "application/x-protobuf");
    EXPECT_FALSE(lost) << "an answer came back";
    // The event is there although the client saw a failure, so the connection was dropped after
    // the handler had run.
    EXPECT_EQ(State()["events"]["events"].size(), 1u);

    // Sent again, as a client that never heard back does: kept once.
    EXPECT_TRUE(Call<BackendClient::API::ReportGameBatchResponse>("/v1/gm/events", OneEventBatch()).Ok());
    const auto events = State()["events"];
    // Both arrivals are recorded as batches, but e-1 is kept once and its second arrival is
    // counted: two batches, one event, one duplicate.
    EXPECT_EQ(events["batches"].size(), 2u);
    EXPECT_EQ(events["events"].size(), 1u);
    EXPECT_EQ(events["duplicates"], 1);
}

TEST(DevHostFaultRule, DropAfterHandlerCannotGoWithAnotherAnswer) {
    for (const char* other : {"drop", "status", "errCode"}) {
        nlohmann::json rule = {{"path", "/v1/gm/events"}, {"dropAfterHandler", true}};
        // "drop" takes a boolean and the other two a number, so the rule is refused for the
        // combination and not for a value of the wrong type.
        rule[other] = std::string(other) == "drop" ? nlohmann::json(true) : nlohmann::json(503);
        EXPECT_THROW(DevHostTool::FaultRule::FromJson(rule), std::invalid_argument) << other;
    }
}
