// The compiled-in schema holds the files, messages, fields and options the
// backend contract names.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/SchemaFiles.h"
#include "tests/Protocol/ProtocolTestBytes.h"

namespace {

namespace pb = google::protobuf;
using Names = std::vector<std::string>;

// What one .proto file must declare. The lists hold short names in declaration order and are
// compared as vectors, so moving a declaration counts as a change too.
struct FileFacts {
    std::string name;
    std::string package;
    // Direct imports, by path; what those files import in turn is not listed.
    Names imports;
    Names messages;
    Names enums;
    // A map, so the order of services does not matter, though their number and names do.
    std::map<std::string, int> services;  // name -> RPC count
};

// The order of the entries is part of the expectation: the test pairs them by index with
// SchemaFiles(). Adding a .proto file means adding an entry at the matching position, along with
// the fixed totals that the other tests compare with.
const std::vector<FileFacts>& ExpectedFiles() {
    static const std::vector<FileFacts> files = {
        {"common/v1/annotations.proto", "common.v1", {"google/protobuf/descriptor.proto"}, {}, {}, {}},
        {"common/v1/common.proto",
         "common.v1",
         {"common/v1/error.proto"},
         {"PageInfo", "IdReq", "IdsReq", "BaseResp", "EmptyReq"},
         {},
         {}},
        {"common/v1/error.proto", "common.v1", {}, {}, {"Error"}, {}},
        {"common/v1/header.proto", "common.v1", {}, {}, {"RequestHeaderKey", "ResponseHeaderKey"}, {}},
        {"common/v1/platform.proto", "common.v1", {}, {}, {"Platform"}, {}},
        {"common/v1/player_type.proto", "common.v1", {}, {}, {"PlayerType"}, {}},
        {"common/v1/service_type.proto", "common.v1", {}, {}, {"ServiceType"}, {}},
        {"common/v1/user.proto", "common.v1", {"google/protobuf/struct.proto"}, {"OauthUserInfo"}, {}, {}},
        {"api/app/asset/v1/asset.proto",
         "api.app.asset.v1",
         {"google/api/annotations.proto"},
         {"SaveMeta", "GameSummary", "GetAssetProfileRequest", "GetAssetProfileResponse", "ApplyUploadRequest",
          "ApplyUploadResponse", "CommitUploadRequest", "CommitUploadResponse", "GetDownloadUrlRequest",
          "GetDownloadUrlResponse"},
         {},
         {{"AssetService", 4}}},
        {"config/app/config/v1/config.proto",
         "config.app.config.v1",
         {"google/api/annotations.proto", "common/v1/annotations.proto", "common/v1/platform.proto"},
         {"CheckUpdateRequest", "CheckUpdateResponse"},
         {"VersionStatus"},
         {{"ConfigService", 1}}},
        {"config/app/data_master/v1/data_master.proto",
         "config.app.data_master.v1",
         {"google/api/annotations.proto", "common/v1/annotations.proto", "google/protobuf/struct.proto",
          "common/v1/platform.proto"},
         {"Params", "CaseParams", "Experiment", "GetParamsRequest", "GetParamsResponse", "GetRuvudiTiersRequest",
          "RuvudiTier", "GetRuvudiTiersResponse"},
         {"ParamType", "Environment"},
         {{"VizaZizizuService", 2}}},
        {"passport/app/account/v1/account.proto",
         "passport.app.account.v1",
         {"google/api/annotations.proto", "google/protobuf/timestamp.proto", "common/v1/annotations.proto"},
         {"LoginRequest", "LoginResponse", "BindRequest", "BindResponse", "DeleteAccountRequest",
          "DeleteAccountResponse", "KeepAliveRequest", "KeepAliveResponse"},
         {"Provider", "TokenType"},
         {{"AccountService", 4}}},
        {"passport/app/payment/v1/payment.proto",
         "passport.app.payment.v1",
         {"common/v1/platform.proto", "common/v1/annotations.proto", "google/api/annotations.proto"},
         {"Payment", "PreparePaymentRequest", "PreparePaymentResponse", "VerifyPaymentRequest", "VerifyPaymentResponse",
          "FulfillPaymentRequest", "FulfillPaymentResponse", "CheckVerifyRequest", "CheckVerifyResponse",
          "ListUnfulfilledPaymentsRequest", "ListUnfulfilledPaymentsResponse", "HandleNotificationRequest",
          "HandleNotificationResponse"},
         {"PurchaseType", "OrderStatus"},
         {{"PaymentService", 6}}},
        {"report/app/gmevent/v1/game_payload.proto",
         "report.app.gmevent.v1",
         {"google/protobuf/struct.proto"},
         {"GameEventPayload"},
         {},
         {}},
        {"report/app/model/v1/model.proto",
         "report.app.model.v1",
         {"google/protobuf/struct.proto"},
         {"UserContext"},
         {},
         {}},
        {"report/app/dmevent/v1/service_dm.proto",
         "report.app.dmevent.v1",
         {"google/api/annotations.proto", "report/app/model/v1/model.proto"},
         {"ReportDMBatchRequest", "ReportDMBatchResponse", "DMEventItem"},
         {},
         {{"VizaZizizuIngestService", 1}}},
        {"report/app/gmevent/v1/service_gm.proto",
         "report.app.gmevent.v1",
         {"google/api/annotations.proto", "report/app/model/v1/model.proto"},
         {"ReportGameBatchRequest", "ReportGameBatchResponse", "GameEventItem"},
         {},
         {{"GameIngestService", 1}}},
    };
    return files;
}

// Every field of every top-level message (map entry records excluded).
std::vector<const pb::FieldDescriptor*> AllFields() {
    // The pointers belong to the descriptor pool and stay valid after the return. They come file
    // by file, then message by message, in declaration order.
    std::vector<const pb::FieldDescriptor*> fields;
    for (const pb::FileDescriptor* file : DadodeZOZ::API::SchemaFiles()) {
        for (int m = 0; m < file->message_type_count(); ++m) {
            for (int f = 0; f < file->message_type(m)->field_count(); ++f)
                fields.push_back(file->message_type(m)->field(f));
        }
    }
    return fields;
}

// Derives the JSON name protobuf gives a field that declares none: underscores go and the next
// character becomes upper case. exposure_time_ms turns into exposureTimeMs.
std::string LowerCamel(const std::string& snake) {
    std::string out;
    bool upper = false;
    for (char c : snake) {
        if (c == '_') {
            // Only remembers the underscore. Several in a row act like one, and a trailing one
            // simply vanishes.
            upper = true;
        } else {
            // The cast to unsigned char is required: toupper is undefined for negative values,
            // which a plain char can hold.
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        }
    }
    return out;
}

// Compares each compiled-in file with its entry, looking it up by name in the generated pool.
TEST(ProtocolSchema, EveryFileIsInTheGeneratedPoolAsDeclared) {
    const auto files = DadodeZOZ::API::SchemaFiles();
    // Fatal, because the loop uses the same index on both lists and would run past the shorter
    // one.
    ASSERT_EQ(files.size(), ExpectedFiles().size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileFacts& expected = ExpectedFiles()[i];
        SCOPED_TRACE(expected.name);
        const pb::FileDescriptor* file = pb::DescriptorPool::generated_pool()->FindFileByName(expected.name);
        ASSERT_NE(file, nullptr);
        // Pointer equality shows two things at once: the list hands out the pool's own descriptor,
        // and it stands at the expected position.
        EXPECT_EQ(file, files[i]);
        EXPECT_EQ(file->syntax(), pb::FileDescriptor::SYNTAX_PROTO3);
        EXPECT_EQ(file->package(), expected.package);
        Names imports, messages, enums;
        // dependency() yields the imports in the order of the import statements, so it can be
        // compared with the vector directly.
        for (int d = 0; d < file->dependency_count(); ++d) imports.push_back(file->dependency(d)->name());
        for (int m = 0; m < file->message_type_count(); ++m) messages.push_back(file->message_type(m)->name());
        for (int e = 0; e < file->enum_type_count(); ++e) enums.push_back(file->enum_type(e)->name());
        std::map<std::string, int> services;
        for (int s = 0; s < file->service_count(); ++s)
            services[file->service(s)->name()] = file->service(s)->method_count();
        EXPECT_EQ(imports, expected.imports);
        EXPECT_EQ(messages, expected.messages);
        EXPECT_EQ(enums, expected.enums);
        EXPECT_EQ(services, expected.services);
    }
}

// Sorts each field into exactly one bucket; the expected numbers add up to 179 fields. Changing a
// field's type moves it between buckets, and adding one raises a count.
TEST(ProtocolSchema, FieldTypesCountAsTheContractLists) {
    std::map<std::string, int> counts;
    for (const pb::FieldDescriptor* field : AllFields()) {
        // Must be asked before is_repeated: a map field is a repeated field of entry messages, so
        // the other order would count the 13 maps as repeated.
        if (field->is_map())
            ++counts["map"];
        else if (field->is_repeated())
            ++counts["repeated"];
        else
            ++counts[field->type_name()];
    }
    const std::map<std::string, int> expected = {{"string", 93},  {"int64", 25},   {"int32", 2}, {"uint64", 2},
                                                 {"double", 2},   {"bool", 9},     {"bytes", 2}, {"enum", 13},
                                                 {"message", 13}, {"repeated", 5}, {"map", 13}};
    // The whole maps are compared, so a type that is not listed, such as float, fails the test as
    // well.
    EXPECT_EQ(counts, expected);
}

// Collects the exceptions and compares them as complete sets. A field that gains a custom JSON
// name or the optional keyword fails this test just like one that loses it.
TEST(ProtocolSchema, OnlyTheDeclaredFieldsHaveOwnJsonNamesOrPresence) {
    std::set<std::string> ownJsonNames, optionalFields;
    for (const pb::FieldDescriptor* field : AllFields()) {
        // A difference means the .proto file sets json_name itself. tier_name would become
        // tierName by the default rule but declares tier_name, so it is listed below.
        if (field->json_name() != LowerCamel(field->name()))
            ownJsonNames.insert(field->full_name() + "=" + field->json_name());
        if (field->has_optional_keyword()) optionalFields.insert(field->full_name());
        // A proto3 optional field sits in a synthetic oneof. containing_oneof would return that
        // for the two optional fields; the real_ form skips it and reports just oneofs written in
        // the .proto file.
        EXPECT_EQ(field->real_containing_oneof(), nullptr) << field->full_name();
    }
    EXPECT_EQ(ownJsonNames, (std::set<std::string>{
                                "common.v1.OauthUserInfo.roles=urn:zitadel:iam:org:project:roles",
                                "config.app.data_master.v1.RuvudiTier.tier_name=tier_name",
                                "config.app.data_master.v1.RuvudiTier.tier_value=tier_value",
                            }));
    // The same two fields are the ones whose set-to-default values appear on the wire as 12 00 and
    // 20 00.
    EXPECT_EQ(optionalFields, (std::set<std::string>{"config.app.data_master.v1.CaseParams.name",
                                                     "config.app.data_master.v1.Experiment.exposure_time_ms"}));
}

TEST(ProtocolSchema, EveryRpcPostsTheWholeRequestToAPathOfItsOwn) {
    int rpcs = 0;
    for (const pb::FileDescriptor* file : DadodeZOZ::API::SchemaFiles()) {
        for (int s = 0; s < file->service_count(); ++s) {
            for (int m = 0; m < file->service(s)->method_count(); ++m) {
                const pb::MethodDescriptor* method = file->service(s)->method(m);
                SCOPED_TRACE(method->full_name());
                ++rpcs;
                // GetExtension on a method without the rule would return an empty default, so the
                // absence is caught here and ends the test.
                ASSERT_TRUE(method->options().HasExtension(google::api::http));
                const google::api::HttpRule& rule = method->options().GetExtension(google::api::http);
                EXPECT_EQ(rule.pattern_case(), google::api::HttpRule::kPost);
                // Starting rfind at position 0 leaves it a single place to match, which makes it a
                // prefix test: 0 means the path begins with /v1/, otherwise npos comes back.
                EXPECT_EQ(rule.post().rfind("/v1/", 0), 0u);
                // The star maps the request message as a whole to the HTTP body, leaving no fields
                // for query parameters.
                EXPECT_EQ(rule.body(), "*");
                // The remaining parts of the rule stay unset, so one RPC has one path and its
                // response is not narrowed to a single field.
                EXPECT_TRUE(rule.selector().empty() && rule.response_body().empty() &&
                            rule.additional_bindings().empty());
                // Login takes LoginRequest and returns LoginResponse. The request must also be
                // declared in the same file as its service.
                EXPECT_EQ(method->input_type()->name(), method->name() + "Request");
                EXPECT_EQ(method->output_type()->name(), method->name() + "Response");
                EXPECT_EQ(method->input_type()->file(), file);
                // An unset bool option reads as false, so methods that never mention it pass too;
                // CheckUpdate is the one exception.
                EXPECT_EQ(method->options().GetExtension(common::v1::skip_json_wrapper),
                          method->name() == "CheckUpdate");
            }
        }
    }
    // Guards the loops above: with no services found they would pass without checking anything.
    EXPECT_EQ(rpcs, 19);
}

TEST(ProtocolSchema, OwnMethodOptionsAreExtensionsOfMethodOptions) {
    const pb::DescriptorPool* pool = pb::DescriptorPool::generated_pool();
    const pb::Descriptor* options = pb::MethodOptions::descriptor();
    // Looked up by number, since the number is what identifies an option in encoded descriptors.
    // The names are then checked against it.
    const pb::FieldDescriptor* skipAuth = pool->FindExtensionByNumber(options, 60001);
    const pb::FieldDescriptor* skipJsonWrapper = pool->FindExtensionByNumber(options, 60002);
    const pb::FieldDescriptor* http = pool->FindExtensionByNumber(options, 72295728);
    // The lines below dereference all three, so a missing one has to stop the test here.
    ASSERT_TRUE(skipAuth && skipJsonWrapper && http);
    EXPECT_EQ(skipAuth->full_name(), "common.v1.skip_auth");
    EXPECT_EQ(skipAuth->json_name(), "skipAuth");
    EXPECT_EQ(skipJsonWrapper->full_name(), "common.v1.skip_json_wrapper");
    EXPECT_EQ(skipJsonWrapper->json_name(), "skipJsonWrapper");
    EXPECT_EQ(http->full_name(), "google.api.http");
    // Holds if the extension is bound to the very HttpRule type compiled into this program.
    EXPECT_EQ(http->message_type(), google::api::HttpRule::descriptor());

    // Encoded: skip_auth (tag 480008), skip_json_wrapper (480016), then the rule.
    const std::string encoded = ProtocolTest::ToHex(
        DadodeZOZ::API::CheckUpdateRequest::descriptor()->file()->service(0)->method(0)->options().SerializeAsString());
    // A tag is written seven bits at a time, lowest first: 60001 * 8 = 480008 splits into 8, 38
    // and 29, giving 88 a6 1d, and 01 is the value true. The last five bytes are the tag of the
    // HTTP rule, 72295728 * 8 + 2. The comparison stops there, so the rule's length and content
    // are left open.
    EXPECT_EQ(encoded.rfind("88 a6 1d 01 90 a6 1d 01 82 d3 e4 93 02", 0), 0u) << encoded;
}

}  // namespace
