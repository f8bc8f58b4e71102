// The stored forms: Base64 of the encoded login result and event queue.

#include <gtest/gtest.h>

#include "Engine/Core/Base64.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/StoredForm.h"
#include "tests/Protocol/ProtocolTestBytes.h"

namespace {

namespace API = DadodeZOZ::API;
namespace Base64 = Engine::Base64;
namespace StoredForm = DadodeZOZ::API::StoredForm;
using ProtocolTest::FromHex;

// Pins the Base64 codec byte for byte, then the layer above it, where Write serialises a message
// into that text and Read parses it back. The codec cases come first because the stored form
// depends on them: the bytes 18 05 20 01 reappear below as the text of a whole login response.
// Read is used in two shapes, one returning an optional and one filling a message the caller
// passes in, and both have to tell an empty message from a failure.
TEST(ProtocolBase64, IsStandardWithPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {FromHex("18 05 20 01"), "GAUgAQ=="},
        {FromHex("fb ff"), "+/8="},
        {FromHex("00 00 00"), "AAAA"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::Encode(bytes), text);
        EXPECT_EQ(Base64::Decode(text), bytes) << text;
    }
}

// Strict decoding gives each byte string exactly one text. The cases cover missing and surplus
// padding, whitespace at either end, data after the padding, the URL-safe characters - and _, and
// a byte outside ASCII.
TEST(ProtocolBase64, RefusesAnythingButCanonicalText) {
    for (const char* text :
         {"Zg=", "Zg", "Z===", "Zm9v\n", " Zm9v", "Zm9v====", "Zg==Zg==", "Zm-v", "Zm_v", "Zm9\x80"}) {
        EXPECT_FALSE(Base64::Decode(text).has_value()) << text;
    }
}

// Fields at their defaults take no bytes on the wire, so the whole message is zero bytes and its
// text is empty. Reading "" must therefore succeed, not count as missing data.
TEST(ProtocolStoredForm, LoginResponseAtDefaultsIsTheEmptyText) {
    EXPECT_EQ(StoredForm::Write(API::LoginResponse()), "");
    const std::optional<API::LoginResponse> read = StoredForm::Read<API::LoginResponse>("");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ByteSizeLong(), 0u);
}

TEST(ProtocolStoredForm, LoginResponseRoundTripsThroughItsText) {
    API::LoginResponse login;
    login.set_player_id(5);
    login.set_is_new_user(true);
    // Tag 18 is field 3 as a varint with value 5, tag 20 is field 4 with value 1. Renumbering
    // either field changes this text and makes stored results unreadable.
    EXPECT_EQ(StoredForm::Write(login), "GAUgAQ==");

    login.set_access_token("access");
    login.set_refresh_token("refresh");
    login.set_player_id(-9);
    const std::optional<API::LoginResponse> read = StoredForm::Read<API::LoginResponse>(StoredForm::Write(login));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->access_token(), "access");
    EXPECT_EQ(read->refresh_token(), "refresh");
    EXPECT_EQ(read->player_id(), -9);
    EXPECT_TRUE(read->is_new_user());
}

TEST(ProtocolStoredForm, EventQueueKeepsItemsAndTheirPayloads) {
    // The properties are serialised on their own and travel as opaque bytes inside each item, so
    // they need a second parse after the queue is read. The null entry must come back as an entry
    // of null kind, not vanish.
    API::GameEventPayload payload;
    (*payload.mutable_properties())["level"].set_number_value(3);
    (*payload.mutable_properties())["reason"].set_null_value(google::protobuf::NULL_VALUE);
    API::ReportGameBatchRequest queue;
    for (int i = 1; i <= 3; ++i) {
        API::GameEventItem& item = *queue.add_events();
        item.set_event_id("id-" + std::to_string(i));
        item.set_event_name("level_up");
        item.set_seq(static_cast<std::uint64_t>(i));
        item.set_payload(payload.SerializeAsString());
    }
    queue.add_events()->set_event_name("no_properties");

    const std::optional<API::ReportGameBatchRequest> read =
        StoredForm::Read<API::ReportGameBatchRequest>(StoredForm::Write(queue));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->app_id().empty() && read->platform().empty());
    EXPECT_EQ(read->sent_at_ms(), 0);
    EXPECT_FALSE(read->has_user());
    ASSERT_EQ(read->events_size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->events(i).seq(), static_cast<std::uint64_t>(i + 1));
        API::GameEventPayload properties;
        ASSERT_TRUE(properties.ParseFromString(read->events(i).payload()));
        EXPECT_EQ(properties.properties().at("level").number_value(), 3);
        EXPECT_EQ(properties.properties().at("reason").kind_case(), google::protobuf::Value::kNullValue);
    }
    EXPECT_TRUE(read->events(3).payload().empty());
}

// "GA==" decodes to 18, a tag with no value after it. "CgVh" decodes to 0a 05 61, a field that
// announces five bytes and has one. Both are valid Base64, so only the message parser can refuse
// them.
TEST(ProtocolStoredForm, BadTextOrBadBytesReadAsNothing) {
    API::LoginResponse into;
    into.set_player_id(1);
    for (const char* text : {"not base64!", "GAUgAQ", "GA==" /* a lone tag */, "CgVh" /* length beyond */}) {
        // Set anew in each round, so the zero below shows that this failing read cleared the
        // message, not an earlier one.
        into.set_player_id(1);
        EXPECT_FALSE(StoredForm::Read(text, into)) << text;
        EXPECT_EQ(into.player_id(), 0) << "left half read: " << text;
    }
}

}  // namespace
