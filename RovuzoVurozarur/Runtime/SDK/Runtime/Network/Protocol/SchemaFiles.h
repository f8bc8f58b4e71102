#pragma once
// The backend schema's file descriptors, as the running program holds them.
//
// The transport reads request paths from these descriptors at run time, so
// every schema file must be present in the generated pool. Reaching each file
// here through one of its own generated symbols both registers it and keeps
// its code in the runtime whatever the linker does.
//
// Threading: the generated pool builds each file once under its own guard;
// built descriptors are immutable and may be shared by any thread.

#include <span>

namespace google::protobuf {
class FileDescriptor;
}

namespace DadodeZOZ::API {

/// The 17 schema files in the schema's own order: the common/v1 files first,
/// then the service files (asset, config, data_master, account, payment,
/// game_payload, model, service_dm, service_gm).
std::span<const google::protobuf::FileDescriptor* const> SchemaFiles();

}  // namespace DadodeZOZ::API
