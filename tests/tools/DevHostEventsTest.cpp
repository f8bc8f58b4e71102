/*
 * Checks how the backend stores reported game events. A test builds a batch with Batch() and
 * AddEvent(), sends it, and reads the stored batches, events and duplicate count from State().
 * Events are told apart by their id, so a batch may be sent again without storing an event twice,
 * and a batch with an invalid event leaves nothing behind.
 */
#include <gtest/gtest.h>

#include "tests/tools/BackendClient.h"

using BackendClient::API::GameEventPayload;
using BackendClient::API::ReportGameBatchRequest;
using BackendClient::API::ReportGameBatchResponse;

namespace {

class DevHostEventsTest : public BackendClient::BackendTest {
protected:
    // The payload is a message serialized into a field of the event, so the backend has to decode
    // it separately before it can show the properties.
    static void AddEvent(ReportGameBatchRequest& batch, const std::string& id, const std::string& name) {
        GameEventPayload payload;
        (*payload.mutable_properties())["level"].set_number_value(7);
        (*payload.mutable_properties())["mode"].set_string_value("classic");
        auto* event = batch.add_events();
        event->set_event_id(id);
        event->set_event_name(name);
        event->set_event_time_ms(1'700'000'000'000);
        // The new event is already in the list at this point, so numbering starts at 1, and an
        // event added to a copied batch goes on from there: e-3 gets 3.
        event->set_seq(static_cast<std::uint64_t>(batch.events_size()));
        event->set_payload(payload.SerializeAsString());
    }

    static ReportGameBatchRequest Batch() {
        ReportGameBatchRequest batch;
        batch.set_app_id("tiles");
        batch.set_platform("Google");
        batch.set_sent_at_ms(1'700'000'000'500);
        batch.mutable_user()->set_device_id(BackendClient::DeviceId);
        batch.mutable_user()->set_language_code("en");
        return batch;
    }
};

}  // namespace

TEST_F(DevHostEventsTest, BatchesAreStoredAndEventsKeptOncePerId) {
    ReportGameBatchRequest first = Batch();
    AddEvent(first, "e-1", "level_start");
    AddEvent(first, "e-2", "level_end");
    // Guards the premise of the test: a smaller batch would pass the checks below without covering
    // compression.
    ASSERT_GE(first.ByteSizeLong(), 128u) << "the batch travels compressed";
    ASSERT_TRUE(Call<ReportGameBatchResponse>("/v1/gm/events", first).Ok());

    ReportGameBatchRequest resent = first;  // an answer was lost: sent again with a newer event
    AddEvent(resent, "e-3", "shop_open");
    ASSERT_TRUE(Call<ReportGameBatchResponse>("/v1/gm/events", resent).Ok());

    const auto events = State()["events"];
    ASSERT_EQ(events["events"].size(), 3u);
    EXPECT_EQ(events["events"][0]["eventId"], "e-1");
    EXPECT_EQ(events["events"][2]["eventName"], "shop_open");
    // The level was set as a double; nlohmann::json compares numbers by value, so it equals the
    // integer 7.
    EXPECT_EQ(events["events"][0]["properties"], (nlohmann::json{{"level", 7}, {"mode", "classic"}}));
    // e-1 and e-2 arrived twice, e-3 once: five arrivals, three kept, two duplicates.
    EXPECT_EQ(events["duplicates"], 2);
    ASSERT_EQ(events["batches"].size(), 2u);
    // eventCount is what the batch carried and newEvents what was kept of it, here three and one.
    EXPECT_EQ(events["batches"][1]["eventCount"], 3);
    EXPECT_EQ(events["batches"][1]["newEvents"], 1);
    EXPECT_EQ(events["batches"][0]["platform"], "Google");
    EXPECT_EQ(events["batches"][0]["user"]["languageCode"], "en");
}

TEST_F(DevHostEventsTest, ABatchWithAnEventWithoutIdIsRefusedWhole) {
    ReportGameBatchRequest batch = Batch();
    // The valid event comes first on purpose: a backend storing events as it reads them would have
    // kept e-1 before it met the empty id.
    AddEvent(batch, "e-1", "level_start");
    AddEvent(batch, "", "level_end");
    EXPECT_EQ(Call<ReportGameBatchResponse>("/v1/gm/events", batch).errCode, "3");
    EXPECT_TRUE(State()["events"]["events"].empty());
}
