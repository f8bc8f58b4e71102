#pragma once
// The callbacks of one backend request, typed for callers and erased for the
// transport.
//
// Callers pass callbacks over their response class (OnResponse<T>,
// OnError<T>, OnNamedError<T>); a response of none means the answer carried
// no message. The transport works on google::protobuf::Message and
// converts back to the caller's class: every message it hands over was made
// from the caller's response class, so the downcast is exact.
//
// Threading: a request's callbacks run on the main thread, from a drain of
// the main-thread queue, not inside the call that sent the request (save
// the refusal of an unpaired request, IRemoteRequest.h). The types here hold
// no state.
#include <google/protobuf/message.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Error.h"

namespace DadodeZOZ::Network {

using MessagePtr = std::shared_ptr<google::protobuf::Message>;

template <class TReceive>
using OnResponse = std::function<void(std::shared_ptr<TReceive> response)>;
// The error as a code of the backend's table.
template <class TReceive>
using OnError = std::function<void(API::Error code, const std::string& message, std::shared_ptr<TReceive> response)>;
// The error as the code's member name ("AuthInvalidToken"), or its digits
// when the table has no member for it.
template <class TReceive>
using OnNamedError =
    std::function<void(const std::string& errorName, const std::string& message, std::shared_ptr<TReceive> response)>;

using MessageHandler = OnResponse<google::protobuf::Message>;
using CodedErrorHandler = OnError<google::protobuf::Message>;
using NamedErrorHandler = OnNamedError<google::protobuf::Message>;

namespace Detail {

// Empty stays empty, so the transport can tell a missing callback.
template <class TReceive, class TError>
auto EraseCallback(std::function<void(TError, const std::string&, std::shared_ptr<TReceive>)> callback)
    -> std::function<void(TError, const std::string&, MessagePtr)> {
    if (!callback) return {};
    return [callback = std::move(callback)](TError error, const std::string& message, MessagePtr response) {
        callback(error, message, std::static_pointer_cast<TReceive>(std::move(response)));
    };
}

template <class TReceive>
MessageHandler EraseCallback(OnResponse<TReceive> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](MessagePtr response) {
        callback(std::static_pointer_cast<TReceive>(std::move(response)));
    };
}

}  // namespace Detail
}  // namespace DadodeZOZ::Network
