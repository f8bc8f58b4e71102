/*
 * Turns a request message's descriptor into its route by searching the services declared in the
 * same schema file. Path and SkipsAuth both start from Find, and Find accepts a method only if
 * RulePattern gives it a non-empty pattern. Each call repeats the walk.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/RequestRoute.h"

#include "common/v1/annotations.pb.h"
#include "google/api/annotations.pb.h"

namespace DadodeZOZ::API::RequestRoute {

namespace {

namespace pb = google::protobuf;

// The first non-empty verb pattern of the method's HTTP rule, or empty.
const std::string& RulePattern(const pb::MethodDescriptor& method) {
    static const std::string& none = *new std::string();  // leaked: ProcessState.h
    const pb::MethodOptions& options = method.options();
    if (!options.HasExtension(google::api::http)) return none;
    const google::api::HttpRule& rule = options.GetExtension(google::api::http);
    // The verb patterns form a oneof, so at most one is set and the getters of the others return
    // an empty string.
    for (const std::string* pattern : {&rule.post(), &rule.get(), &rule.put(), &rule.delete_(), &rule.patch()}) {
        if (!pattern->empty()) return *pattern;
    }
    return none;
}

}  // namespace

const pb::MethodDescriptor* Find(const pb::Descriptor& request) {
    const pb::FileDescriptor& file = *request.file();
    for (int s = 0; s < file.service_count(); ++s) {
        const pb::ServiceDescriptor& service = *file.service(s);
        for (int m = 0; m < service.method_count(); ++m) {
            const pb::MethodDescriptor* method = service.method(m);
            // Descriptors are compared by address: a pool holds one descriptor per message type.
            if (method->input_type() == &request && !RulePattern(*method).empty()) return method;
        }
    }
    return nullptr;
}

std::string Path(const pb::Descriptor& request) {
    const pb::MethodDescriptor* method = Find(request);
    if (method == nullptr) return "/";
    const std::string& pattern = RulePattern(*method);
    // front() needs a non-empty pattern, which Find has already ensured; "v1/login" becomes
    // "/v1/login".
    return pattern.front() == '/' ? pattern : "/" + pattern;
}

bool SkipsAuth(const pb::Descriptor& request) {
    const pb::MethodDescriptor* method = Find(request);
    return method != nullptr && method->options().GetExtension(::common::v1::skip_auth);
}

}  // namespace DadodeZOZ::API::RequestRoute
