#pragma once
// Where a request message is posted, read from the schema's descriptors.
//
// Every request message of the backend schema is the input of exactly one RPC
// of its own file, and that RPC's HTTP rule (google.api.http) names the path.
// Reading the compiled-in descriptors instead of a table of ours keeps the
// paths where the schema puts them.
//
// The walk: the services of the file that declares the message, in
// declaration order, and their methods in declaration order; a method counts
// when its input is the message and its options hold an HTTP rule with a
// non-empty pattern, taken in the order post, get, put, delete, patch. The
// rule's custom pattern, body and additional bindings are not read.
//
// Threading: descriptors are immutable once built and each schema file is
// built once under its own guard, so these may be called from any thread at
// once. Nothing is cached here; the transport keeps its own path cache.

#include <string>

namespace google::protobuf {
class Descriptor;
class MethodDescriptor;
}  // namespace google::protobuf

namespace DadodeZOZ::API::RequestRoute {

/// The RPC that routes `request`, or nullptr when no RPC takes it.
const google::protobuf::MethodDescriptor* Find(const google::protobuf::Descriptor& request);

/// The path of that RPC's rule, with a leading "/"; "/" when there is none.
std::string Path(const google::protobuf::Descriptor& request);

/// Whether that RPC carries the schema's skip_auth option (called without
/// the player's authorization); false when there is no RPC.
bool SkipsAuth(const google::protobuf::Descriptor& request);

template <class TRequest>
std::string Path() {
    return Path(*TRequest::descriptor());
}

template <class TRequest>
bool SkipsAuth() {
    return SkipsAuth(*TRequest::descriptor());
}

}  // namespace DadodeZOZ::API::RequestRoute
