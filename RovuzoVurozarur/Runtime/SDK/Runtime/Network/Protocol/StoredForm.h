#pragma once
// The stored form of a protocol message: the Base64 text of its encoding.
//
// Two messages live on devices in this form, in the preferences store: the
// last LoginResponse and the pending analytics queue (a
// ReportGameBatchRequest with only its events set, whose items carry their
// properties as encoded GameEventPayload bytes). A message at its defaults
// encodes to nothing and so is stored as the empty text, which reads back as
// the default message.
//
// Threading: pure functions; a message is read and written by one thread at
// a time.

#include <google/protobuf/message_lite.h>

#include <optional>
#include <string>
#include <string_view>

namespace DadodeZOZ::API::StoredForm {

std::string Write(const google::protobuf::MessageLite& message);

/// Replaces `into` with the message stored as `text`. False, with `into`
/// cleared, when the text is not standard Base64 or its bytes are not a valid
/// encoding of the message.
bool Read(std::string_view text, google::protobuf::MessageLite& into);

template <class TMessage>
std::optional<TMessage> Read(std::string_view text) {
    TMessage message;
    if (!Read(text, message)) return std::nullopt;
    return message;
}

}  // namespace DadodeZOZ::API::StoredForm
