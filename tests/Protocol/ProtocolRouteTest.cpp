// Each request message finds its RPC's path and skip-auth flag in the
// descriptors; nothing else has a path.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/RequestRoute.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/SchemaFiles.h"

namespace {

namespace API = DadodeZOZ::API;
namespace pb = google::protobuf;
namespace RequestRoute = DadodeZOZ::API::RequestRoute;

// What the descriptors should say about one RPC, keyed by its request message.
struct Route {
    // Compared and looked up by address. Generated descriptors exist once per message type, so the
    // pointer identifies the type.
    const pb::Descriptor* request;
    const char* rpc;
    // The path template as declared: a placeholder such as {platform} stays unfilled.
    const char* path;
    bool skipsAuth;
};

// Built on the first call and shared by the tests of this file. The local static keeps the
// descriptor() calls out of static initialization, and its construction is thread-safe, which the
// threaded test relies on.
const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {API::GetAssetProfileRequest::descriptor(), "GetAssetProfile", "/v1/asset/profile", false},
        {API::ApplyUploadRequest::descriptor(), "ApplyUpload", "/v1/asset/save/apply-upload", false},
        {API::CommitUploadRequest::descriptor(), "CommitUpload", "/v1/asset/save/commit", false},
        {API::GetDownloadUrlRequest::descriptor(), "GetDownloadUrl", "/v1/asset/save/download-url", false},
        {API::CheckUpdateRequest::descriptor(), "CheckUpdate", "/v1/version/check", true},
        {API::GetParamsRequest::descriptor(), "GetParams", "/v1/params/evaluate", true},
        {API::GetRuvudiTiersRequest::descriptor(), "GetRuvudiTiers", "/v1/ruvudi/tiers", true},
        {API::LoginRequest::descriptor(), "Login", "/v1/account/login", true},
        {API::BindRequest::descriptor(), "Bind", "/v1/account/bind", false},
        {API::DeleteAccountRequest::descriptor(), "DeleteAccount", "/v1/account/delete", false},
        {API::KeepAliveRequest::descriptor(), "KeepAlive", "/v1/account/alive", false},
        {API::PreparePaymentRequest::descriptor(), "PreparePayment", "/v1/payment/prepare", false},
        {API::VerifyPaymentRequest::descriptor(), "VerifyPayment", "/v1/payment/verify", false},
        {API::FulfillPaymentRequest::descriptor(), "FulfillPayment", "/v1/payment/fulfill", false},
        {API::CheckVerifyRequest::descriptor(), "CheckVerify", "/v1/payment/check", false},
        {API::ListUnfulfilledPaymentsRequest::descriptor(), "ListUnfulfilledPayments", "/v1/payment/unfulfilled",
         false},
        {API::HandleNotificationRequest::descriptor(), "HandleNotification", "/v1/payment/webhook/{platform}", true},
        {API::ReportDMBatchRequest::descriptor(), "ReportDMBatch", "/v1/dm/events", false},
        {API::ReportGameBatchRequest::descriptor(), "ReportGameBatch", "/v1/gm/events", false},
    };
    return routes;
}

TEST(ProtocolRoute, EveryRpcRequestMapsToItsPathAndAuthorization) {
    for (const Route& route : Routes()) {
        SCOPED_TRACE(route.rpc);
        const pb::MethodDescriptor* method = RequestRoute::Find(*route.request);
        // Fatal, because the next line dereferences the method.
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(method->name(), route.rpc);
        EXPECT_EQ(RequestRoute::Path(*route.request), route.path);
        EXPECT_EQ(RequestRoute::SkipsAuth(*route.request), route.skipsAuth);
    }
    // The template forms take the message type instead of a descriptor and must agree with the
    // table.
    EXPECT_EQ(RequestRoute::Path<API::LoginRequest>(), "/v1/account/login");
    EXPECT_FALSE(RequestRoute::SkipsAuth<API::ReportGameBatchRequest>());
}

// Covers the complement of the table: responses, nested parts and shared messages must fall back
// to the path "/" and to requiring authentication.
TEST(ProtocolRoute, MessagesThatNoRpcTakesHaveTheRootPath) {
    std::set<const pb::Descriptor*> inputs;
    for (const Route& route : Routes()) inputs.insert(route.request);
    int others = 0;
    for (const pb::FileDescriptor* file : API::SchemaFiles()) {
        for (int m = 0; m < file->message_type_count(); ++m) {
            const pb::Descriptor* message = file->message_type(m);
            // Requests of an RPC are covered by the test above. Whatever remains must have no
            // method at all, not merely a wrong one.
            if (inputs.count(message) != 0) continue;
            ++others;
            EXPECT_EQ(RequestRoute::Find(*message), nullptr) << message->full_name();
            EXPECT_EQ(RequestRoute::Path(*message), "/") << message->full_name();
            EXPECT_FALSE(RequestRoute::SkipsAuth(*message)) << message->full_name();
        }
    }
    // The schema files declare 55 top-level messages and 19 of them are RPC requests, so 36 must
    // be visited. A new message, or a walk over too few files, changes the count.
    EXPECT_EQ(others, 55 - 19);
    // Value belongs to protobuf's own files, outside the schema list, and must get the same
    // fallback.
    EXPECT_EQ(RequestRoute::Path<google::protobuf::Value>(), "/");
}

// Eight threads make 50 rounds over 19 routes, 7600 path lookups in total, mixed with pool and
// enum name lookups. When this test runs alone, the first use of the route table and of these
// lookups happens inside the threads, so their lazy setup is exercised as well.
TEST(ProtocolRoute, DescriptorsServeManyThreadsAtOnce) {
    // Threads only count mismatches; the single assertion is made after they have ended. The
    // counter is atomic because all of them may increment it.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Captures by reference, which is valid because the threads are joined before the counter
        // goes out of scope.
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                for (const Route& route : Routes()) {
                    if (RequestRoute::Path(*route.request) != route.path) ++mismatches;
                    if (RequestRoute::SkipsAuth(*route.request) != route.skipsAuth) ++mismatches;
                }
                if (API::SchemaFiles().size() != 17) ++mismatches;
                if (pb::DescriptorPool::generated_pool()->FindFileByName("common/v1/error.proto") == nullptr)
                    ++mismatches;
                if (API::EnumMember::Name(API::Error::OAUTH2_NONCE_REPLAY) != "Oauth2NonceReplay") ++mismatches;
            }
        });
    }
    // Must come before the load: it makes the count final, and destroying a thread that is still
    // joinable would terminate the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
