#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/StoredForm.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Base64.h"

namespace DadodeZOZ::API::StoredForm {

std::string Write(const google::protobuf::MessageLite& message) { return Base64::Encode(message.SerializeAsString()); }

bool Read(std::string_view text, google::protobuf::MessageLite& into) {
    const std::optional<std::string> bytes = Base64::Decode(text);
    if (bytes && into.ParseFromString(*bytes)) return true;
    into.Clear();
    return false;
}

}  // namespace DadodeZOZ::API::StoredForm
