/*
 * Collects the descriptor of each schema file by asking one generated symbol per file for the file
 * it belongs to. SchemaFiles builds the array on its first call and hands out a view of that same
 * array afterwards.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/SchemaFiles.h"

#include <array>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"

namespace DadodeZOZ::API {

namespace {

namespace pb = google::protobuf;

// A file without messages is reached through its enumeration or extension.
const pb::FileDescriptor* AnnotationsFile() {
    // The extension is found by the options message it extends and its field number.
    return pb::DescriptorPool::generated_pool()
        ->FindExtensionByNumber(pb::MethodOptions::descriptor(), ::common::v1::skip_auth.number())
        ->file();
}

// The size must match the list: a shorter list would still compile and leave null pointers at the
// end.
std::array<const pb::FileDescriptor*, 17> BuildSchemaFiles() {
    return {
        AnnotationsFile(),
        BaseResp::descriptor()->file(),
        ::common::v1::Error_descriptor()->file(),
        ::common::v1::RequestHeaderKey_descriptor()->file(),
        ::common::v1::Platform_descriptor()->file(),
        ::common::v1::PlayerType_descriptor()->file(),
        ::common::v1::ServiceType_descriptor()->file(),
        OauthUserInfo::descriptor()->file(),
        SaveMeta::descriptor()->file(),
        CheckUpdateRequest::descriptor()->file(),
        Params::descriptor()->file(),
        LoginRequest::descriptor()->file(),
        Payment::descriptor()->file(),
        GameEventPayload::descriptor()->file(),
        UserContext::descriptor()->file(),
        ReportDMBatchRequest::descriptor()->file(),
        ReportGameBatchRequest::descriptor()->file(),
    };
}

}  // namespace

std::span<const pb::FileDescriptor* const> SchemaFiles() {
    // The returned span points into this array, so the array must outlive every caller.
    static const auto& files = *new auto(BuildSchemaFiles());  // leaked: ProcessState.h
    return files;
}

}  // namespace DadodeZOZ::API
