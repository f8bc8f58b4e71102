// Wire encoding of the backend messages: goldens both ways, what decoding
// keeps, protoc's own encoding, and malformed input.

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include "Engine/Core/File.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "tests/Protocol/ProtocolTestBytes.h"
#include "tests/Support/CaseName.h"
#include "tests/Support/ScratchDir.h"

namespace {

namespace API = DadodeZOZ::API;
namespace pb = google::protobuf;
using ProtocolTest::Encode;
using ProtocolTest::FromHex;
using ProtocolTest::ToHex;

// One table row: a message under construction and the wire bytes it must turn into. The bytes are
// spaced lower-case hex, the form ToHex prints, so a failing comparison shows both sides in the
// same notation.
struct Golden {
    const char* what;
    // Type-erased to the Message base, which lets rows of unrelated message types share one array.
    // The message is made when the test calls this, not when the table is set up.
    std::function<std::unique_ptr<pb::Message>()> build;
    const char* hex;
};

// Adapts a typed filler to the builder that Golden stores. T must be named by the caller, because
// it cannot be deduced from a lambda passed as a std::function; the rows' generic lambdas then
// receive T& for their auto&.
template <class T>
std::function<std::unique_ptr<pb::Message>()> Build(std::function<void(T&)> fill) {
    // Captured by value: fill is a parameter and ends when Build returns, while the returned
    // builder is called much later.
    return [fill] {
        auto message = std::make_unique<T>();
        fill(*message);
        return message;
    };
}

// The number sits in a oneof of Value, so even 0 counts as set and would be written, unlike a
// plain proto3 double at zero.
pb::Value Number(double n) {
    pb::Value v;
    v.set_number_value(n);
    return v;
}

// Selects the null case of the oneof explicitly. A Value left untouched has no case selected and
// encodes to no bytes, whereas this one encodes to 08 00, the last two bytes of the dynamic null
// row.
pb::Value Null() {
    pb::Value v;
    v.set_null_value(pb::NULL_VALUE);
    return v;
}

// A tag is the field number times 8 plus the wire type: 0 for a varint, 1 for eight fixed bytes, 2
// for length-prefixed data. So 18 05 is field 3 holding the varint 5, and 12 03 61 62 63 is field
// 2 with three bytes. Tags from field 16 on exceed seven bits and take two bytes: field 20 with
// wire type 2 is 162, written a2 01.
const Golden kGoldens[] = {
    {"message without fields", Build<API::EmptyReq>([](auto&) {}), ""},
    {"every field at its default", Build<API::BaseResp>([](auto& m) {
         // A proto3 field without presence cannot tell "set to the default" from "never set", so
         // these setters leave nothing to write.
         m.set_error(API::Error::OK);
         m.set_msg("");
     }),
     ""},
    {"payment at defaults", Build<API::Payment>([](auto& m) {
         m.set_price_us("");
         m.set_is_test(false);
     }),
     ""},
    {"version decision", Build<API::CheckUpdateResponse>([](auto& m) {
         // 13 is 0d. The tags 08, 10 and 18 are fields 1, 2 and 3, each a varint, and the enum
         // travels as its plain number 1.
         m.set_root_version_code(13);
         m.set_resource_version(13);
         m.set_status(API::VersionStatus::VERSION_STATUS_AUTO_UPDATE_RESOURCE);
     }),
     "08 0d 10 0d 18 01"},
    {"login response", Build<API::LoginResponse>([](auto& m) {
         m.set_player_id(5);
         m.set_is_new_user(true);
     }),
     "18 05 20 01"},
    {"negative int64 takes ten bytes", Build<API::LoginResponse>([](auto& m) { m.set_player_id(-1); }),
     "18 ff ff ff ff ff ff ff ff ff 01"},
    {"negative int32 takes ten bytes", Build<API::UserContext>([](auto& m) { m.set_app_version(-2); }),
     "b0 01 fe ff ff ff ff ff ff ff ff 01"},
    {"uint64 above 2^63", Build<API::DMEventItem>([](auto& m) { m.set_seq(std::uint64_t{1} << 63); }),
     "28 80 80 80 80 80 80 80 80 80 01"},
    {"presence string set to empty", Build<API::CaseParams>([](auto& m) { m.set_name(""); }), "12 00"},
    {"presence int64 set to zero", Build<API::Experiment>([](auto& m) { m.set_exposure_time_ms(0); }), "20 00"},
    {"presence cleared again", Build<API::CaseParams>([](auto& m) {
         // Clearing takes the presence away along with the value. Setting the same field to an
         // empty string would leave 12 00 instead, as the presence row above shows.
         m.set_name("x");
         m.clear_name();
     }),
     ""},
    {"present empty nested message", Build<API::GetAssetProfileResponse>([](auto& m) { m.mutable_summary(); }),
     "0a 00"},
    {"present empty user context", Build<API::ReportGameBatchRequest>([](auto& m) { m.mutable_user(); }), "22 00"},
    {"two-byte tag of field 20", Build<API::UserContext>([](auto& m) { m.set_country_code("US"); }), "a2 01 02 55 53"},
    {"two-byte tag of field 22", Build<API::UserContext>([](auto& m) { m.set_app_version(123); }), "b0 01 7b"},
    {"two-byte tag of field 16", Build<API::OauthUserInfo>([](auto& m) { m.set_locale("x"); }), "82 01 01 78"},
    {"map of dynamic numbers", Build<API::UserContext>([](auto& m) { (*m.mutable_extra_context())["k"] = Number(1); }),
     "a2 06 0e 0a 01 6b 12 09 11 00 00 00 00 00 00 f0 3f"},
    {"dynamic null is written", Build<API::UserContext>([](auto& m) { (*m.mutable_extra_context())["k"] = Null(); }),
     "a2 06 07 0a 01 6b 12 02 08 00"},
    {"map entry with a zero value", Build<API::GameSummary>([](auto& m) { (*m.mutable_currencies())["g"] = 0; }),
     "1a 05 0a 01 67 10 00"},
    {"two map entries", Build<API::LoginRequest>([](auto& m) {
         (*m.mutable_vars())["a"] = "1";
         (*m.mutable_vars())["b"] = "2";
     }),
     "22 06 0a 01 61 12 01 31 22 06 0a 01 62 12 01 32"},
    {"repeated strings keep an empty one", Build<API::IdsReq>([](auto& m) {
         // Elements of a repeated field have no default to omit: the middle one is written as 0a
         // 00. Dropping it would shift the later ids and shorten the list.
         m.add_ids("a");
         m.add_ids("");
         m.add_ids("b");
     }),
     "0a 01 61 0a 00 0a 01 62"},
    {"double", Build<API::DMEventItem>([](auto& m) { m.set_primary_value(1.5); }), "21 00 00 00 00 00 00 f8 3f"},
    {"zero double is a default", Build<API::RuvudiTier>([](auto& m) { m.set_tier_value(0.0); }), ""},
    {"event item", Build<API::DMEventItem>([](auto& m) {
         m.set_event_name("abc");
         m.set_seq(1);
     }),
     "12 03 61 62 63 28 01"},
    {"game event seq", Build<API::GameEventItem>([](auto& m) { m.set_seq(1); }), "28 01"},
    {"bool field 9", Build<API::Payment>([](auto& m) { m.set_is_test(true); }), "48 01"},
    {"enum field 8", Build<API::Payment>([](auto& m) { m.set_status(API::OrderStatus::ORDER_STATUS_VERIFIED); }),
     "40 02"},
    {"bytes field 15", Build<API::Payment>([](auto& m) { m.set_extra_info(std::string(1, '\0')); }), "7a 01 00"},
    {"open enum: unassigned platform",
     Build<API::CheckUpdateRequest>([](auto& m) { m.set_platform(static_cast<API::Platform>(7)); }), "20 07"},
    {"open enum: unassigned order status",
     Build<API::Payment>([](auto& m) { m.set_status(static_cast<API::OrderStatus>(5)); }), "40 05"},
    {"delete confirmed", Build<API::DeleteAccountRequest>([](auto& m) { m.set_confirm(true); }), "08 01"},
    {"two events in list order", Build<API::ReportGameBatchRequest>([](auto& m) {
         // A list of messages is one length-prefixed record per element: 2a is field 5 with wire
         // type 2, 02 the length, and 28 01 the event's own seq. List order is wire order.
         m.add_events()->set_seq(1);
         m.add_events()->set_seq(2);
     }),
     "2a 02 28 01 2a 02 28 02"},
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Golden. Without it a failing case would print the raw bytes of the row.
void PrintTo(const Golden& row, std::ostream* out) { *out << row.what; }

class ProtocolGolden : public testing::TestWithParam<Golden> {};

// Runs one row in both directions. The build side proves the encoder, the parse side proves the
// decoder against the same bytes, and the last step closes the loop.
TEST_P(ProtocolGolden, EncodesToTheGoldenAndDecodesBackToTheSameMessage) {
    const std::unique_ptr<pb::Message> built = GetParam().build();
    // Protobuf itself leaves the order of map entries open, so the row with two entries holds only
    // while Encode writes "a" before "b".
    EXPECT_EQ(ToHex(Encode(*built)), GetParam().hex);
    // The size is computed separately from the writing and sizes the output buffer, so it is
    // compared with the golden's byte count on its own.
    EXPECT_EQ(built->ByteSizeLong(), FromHex(GetParam().hex).size());

    // New() gives an empty message of the same concrete type, although the static type here is
    // just Message.
    std::unique_ptr<pb::Message> decoded(built->New());
    // Fatal on failure, since comparing a partly filled message would add noise. Rows with empty
    // hex pass here too: zero bytes are a valid message with nothing set.
    ASSERT_TRUE(decoded->ParseFromString(FromHex(GetParam().hex)));
    // Equals, unlike Equivalent, treats a present field at its default as different from an absent
    // one. That makes the 12 00 and 20 00 rows check that presence survives decoding.
    EXPECT_TRUE(pb::util::MessageDifferencer::Equals(*built, *decoded))
        << built->ShortDebugString() << " vs " << decoded->ShortDebugString();
    EXPECT_EQ(ToHex(Encode(*decoded)), GetParam().hex);
}

// A TEST_P runs no case until parameters are supplied; ValuesIn turns each row of the table into
// one case.
INSTANTIATE_TEST_SUITE_P(Table, ProtocolGolden, testing::ValuesIn(kGoldens), TestSupport::CaseNameOfWhat());

// Decoding, then encoding again: what the decoder keeps and how it resolves.
struct Reencoding {
    const char* what;
    // Names the message type to parse into. The rows bind it to default instances, which protobuf
    // keeps for the life of the program, so the reference stays valid when the test runs.
    const pb::Message& prototype;
    const char* input;
    // Equal to input where decoding neither drops, merges nor reorders anything.
    const char* output;
};

// Field 5 is unknown to LoginResponse, so 28 07 is set aside and written after the known 18 05. A
// map entry is written with both key and value even if one was absent: 1a 02 10 05 grows to 1a 04
// 0a 00 10 05. Bytes whose wire type does not fit the field, such as 1a 01 41 for the varint field
// 3, are treated as unknown and kept.
const Reencoding kReencodings[] = {
    {"unknown field kept, written after the known", API::LoginResponse::default_instance(), "28 07 18 05",
     "18 05 28 07"},
    {"unknown field of a newer stored login kept", API::LoginResponse::default_instance(), "0a 01 74 2a 01 7a",
     "0a 01 74 2a 01 7a"},
    {"known number with another wire type kept", API::LoginResponse::default_instance(), "1a 01 41", "1a 01 41"},
    {"unknown field 4 of Params kept", API::Params::default_instance(), "22 01 61", "22 01 61"},
    {"later map entry wins", API::GameSummary::default_instance(), "1a 05 0a 01 67 10 01 1a 05 0a 01 67 10 02",
     "1a 05 0a 01 67 10 02"},
    {"map entry without key lands under the empty key", API::GameSummary::default_instance(), "1a 02 10 05",
     "1a 04 0a 00 10 05"},
    {"map entry with only its key gets the zero value", API::Params::default_instance(), "12 03 0a 01 61",
     "12 05 0a 01 61 10 00"},
    {"last occurrence of a singular field wins", API::LoginResponse::default_instance(), "18 05 18 06", "18 06"},
    {"field at its default on the wire disappears", API::LoginResponse::default_instance(), "18 00", ""},
    {"unassigned purchase type survives", API::Payment::default_instance(), "30 01", "30 01"},
    {"fields of an empty response kept", API::ReportGameBatchResponse::default_instance(), "08 01 12 01 78",
     "08 01 12 01 78"},
};

void PrintTo(const Reencoding& row, std::ostream* out) { *out << row.what; }

class ProtocolReencoding : public testing::TestWithParam<Reencoding> {};

TEST_P(ProtocolReencoding, KeepsWhatTheInputCarries) {
    std::unique_ptr<pb::Message> message(GetParam().prototype.New());
    // Unknown fields, unfitting wire types and unassigned enum numbers are not parse errors, so
    // each input here must be accepted.
    ASSERT_TRUE(message->ParseFromString(FromHex(GetParam().input)));
    // Plain serialization is enough: no row ends with more than one map entry, so the open order
    // of map entries cannot change the result.
    EXPECT_EQ(ToHex(message->SerializeAsString()), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Table, ProtocolReencoding, testing::ValuesIn(kReencodings), TestSupport::CaseNameOfWhat());

TEST(ProtocolDecoding, ReadsPresenceAndOpenEnumsFromTheWire) {
    API::Experiment experiment;
    ASSERT_TRUE(experiment.ParseFromString(FromHex("20 00")));
    EXPECT_TRUE(experiment.has_exposure_time_ms());
    // ParseFromString clears the message before reading. The presence gained from 20 00 must
    // therefore be gone, which a merging parse would have kept.
    ASSERT_TRUE(experiment.ParseFromString(""));
    EXPECT_FALSE(experiment.has_exposure_time_ms());
    EXPECT_EQ(experiment.exposure_time_ms(), 0);

    API::GetAssetProfileResponse absent;
    // Message fields have presence without the optional keyword, so empty input leaves both absent
    // rather than present and empty.
    ASSERT_TRUE(absent.ParseFromString(""));
    EXPECT_FALSE(absent.has_summary());
    EXPECT_FALSE(absent.has_server_meta());

    API::Payment payment;
    // 18 is field 3 as a varint. No platform has the number 7, yet proto3 enums are open and the
    // number is stored in the field instead of among the unknown fields.
    ASSERT_TRUE(payment.ParseFromString(FromHex("18 07")));
    EXPECT_EQ(static_cast<int>(payment.platform()), 7);
}

// Malformed input fails cleanly instead of yielding a half-read message.
struct Malformed {
    const char* what;
    const pb::Message& prototype;
    const char* input;
};

// Each row breaks one rule. 0a 05 61 62 promises five bytes and has two; 0f is field 1 with the
// nonexistent wire type 7; a varint may take at most ten bytes. In 2a 01 28 the outer length is
// right, but the event inside ends after its tag, so the failure has to travel up from the nested
// message.
const Malformed kMalformed[] = {
    {"truncated varint", API::LoginResponse::default_instance(), "18"},
    {"varint of eleven bytes", API::LoginResponse::default_instance(), "18 ff ff ff ff ff ff ff ff ff ff 01"},
    {"length beyond the input", API::LoginResponse::default_instance(), "0a 05 61 62"},
    {"tag of field zero", API::LoginResponse::default_instance(), "00 01"},
    {"invalid wire type", API::LoginResponse::default_instance(), "0f"},
    {"truncated fixed64", API::DMEventItem::default_instance(), "21 00 00"},
    {"truncated nested event", API::ReportGameBatchRequest::default_instance(), "2a 01 28"},
    {"nested length beyond its parent", API::ReportGameBatchRequest::default_instance(), "2a 02 28 01 2a 05 28"},
};

void PrintTo(const Malformed& row, std::ostream* out) { *out << row.what; }

class ProtocolMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(ProtocolMalformed, FailsToParse) {
    std::unique_ptr<pb::Message> message(GetParam().prototype.New());
    // The return value is the whole check; what the message holds after a failed parse is not
    // looked at.
    EXPECT_FALSE(message->ParseFromString(FromHex(GetParam().input)));
}

INSTANTIATE_TEST_SUITE_P(Table, ProtocolMalformed, testing::ValuesIn(kMalformed), TestSupport::CaseNameOfWhat());

// Reference bytes from protoc itself, out of the text form.
std::string ProtocEncode(const std::string& type, const std::string& protoFile, const std::string& text) {
    // A folder of its own: a fixed one was shared by every run at once, which read each other's bytes.
    const TestSupport::ScratchDir dir("protocol-protoc");
    const std::filesystem::path in = dir / "in.txt", out = dir / "out.bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before protoc opens it.
    std::ofstream(in) << text;
    // SHELL_SOURCE_DIR is a string literal joined at compile time. The type is looked up in the
    // .proto sources, not in the compiled-in schema, and protoc must be on the PATH.
    const std::string command = "protoc --encode=" + type + " -I" SHELL_SOURCE_DIR "/proto " + protoFile + " < " +
                                in.string() + " > " + out.string();
    // The error text takes the place of the bytes, so the caller's comparison fails instead of
    // passing on missing output.
    if (std::system(command.c_str()) != 0) return "protoc failed: " + command;
    return Engine::File::ReadFile(out).value_or("");
}

// Here the expected bytes come from running protoc over the .proto sources, so a schema compiled
// from different sources shows up as a mismatch. Each map holds a single entry, which keeps map
// order out of the comparison.
TEST(ProtocolReference, MatchesProtocEncodingOfTheTextForm) {
    API::LoginResponse login;
    login.set_access_token("tok");
    login.set_refresh_token("ref");
    login.set_player_id(-5);
    login.set_is_new_user(true);
    EXPECT_EQ(ToHex(Encode(login)),
              ToHex(ProtocEncode("passport.app.account.v1.LoginResponse", "passport/app/account/v1/account.proto",
                                 R"(access_token: "tok" refresh_token: "ref" player_id: -5 is_new_user: true)")));

    API::ReportGameBatchRequest batch;
    batch.set_app_id("app");
    batch.set_platform("Google");
    // Needs 41 bits, so it takes a six-byte varint and would not survive a 32-bit field.
    batch.set_sent_at_ms(1700000000123);
    batch.mutable_user()->set_player_id("42");
    batch.mutable_user()->set_app_version(123);
    (*batch.mutable_user()->mutable_extra_context())["vip"].set_bool_value(true);
    // The batch owns the new element; the reference fills it in place.
    API::GameEventItem& event = *batch.add_events();
    event.set_event_id("e1");
    event.set_event_name("level_up");
    event.set_payload(std::string("\x01\x02", 2));
    // The largest value, 18446744073709551615 in the text form, fills all ten varint bytes.
    event.set_seq(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ToHex(Encode(batch)), ToHex(ProtocEncode("report.app.gmevent.v1.ReportGameBatchRequest",
                                                       "report/app/gmevent/v1/service_gm.proto",
                                                       R"(app_id: "app" platform: "Google" sent_at_ms: 1700000000123
                                  user { player_id: "42" app_version: 123
                                         extra_context { key: "vip" value { bool_value: true } } }
                                  events { event_id: "e1" event_name: "level_up" payload: "\001\002"
                                           seq: 18446744073709551615 })")));

    API::Params params;
    // Zero on a field with presence: both encoders must write it.
    params.mutable_experiment()->set_exposure_time_ms(0);
    (*params.mutable_cases())["b"].set_name("");
    (*params.mutable_schema())["p"] = API::ParamType::PARAM_TYPE_NUMBER;
    // Cases are set before schema here and listed after it in the text; neither matters, because
    // fields are written by number.
    EXPECT_EQ(ToHex(Encode(params)),
              ToHex(ProtocEncode("config.app.data_master.v1.Params", "config/app/data_master/v1/data_master.proto",
                                 R"(experiment { exposure_time_ms: 0 }
                                  schema { key: "p" value: PARAM_TYPE_NUMBER }
                                  cases { key: "b" value { name: "" } })")));

    API::OauthUserInfo user;
    user.set_sub("s");
    user.set_updated_at(-1);
    (*user.mutable_roles())["admin"].mutable_struct_value()->mutable_fields()->insert({"org", Number(2)});
    (*user.mutable_metadata())["m"] = "v";
    EXPECT_EQ(ToHex(Encode(user)), ToHex(ProtocEncode("common.v1.OauthUserInfo", "common/v1/user.proto",
                                                      R"(sub: "s" updated_at: -1
                                  roles { key: "admin" value { struct_value { fields { key: "org"
                                          value { number_value: 2 } } } } }
                                  metadata { key: "m" value: "v" })")));
}

}  // namespace
