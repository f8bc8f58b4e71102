/*
 * Converts a message to Base64 text of its serialized bytes and back.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/StoredForm.h"

#include "Engine/Core/Base64.h"

namespace DadodeZOZ::API::StoredForm {

std::string Write(const google::protobuf::MessageLite& message) {
    return Engine::Base64::Encode(message.SerializeAsString());
}

bool Read(std::string_view text, google::protobuf::MessageLite& into) {
    const std::optional<std::string> bytes = Engine::Base64::Decode(text);
    if (bytes && into.ParseFromString(*bytes)) return true;
    // A failed parse can leave the fields read before the error, so they are wiped.
    into.Clear();
    return false;
}

}  // namespace DadodeZOZ::API::StoredForm
