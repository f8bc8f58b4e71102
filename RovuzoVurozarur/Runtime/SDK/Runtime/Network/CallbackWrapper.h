#pragma once
// CallbackWrapper: the one way a request's outcome reaches its caller.
//
// The send routine reports through it only. The first report wins: it queues
// the matching caller callback on the main-thread queue, forced, so the
// caller hears of it at a later drain and never inside Send; later reports
// are dropped without a trace. Both callbacks must be given.
//
// Main thread (the send routine's).
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/RemoteCallbacks.h"

namespace DadodeZOZ::Network {

class CallbackWrapper {
public:
    CallbackWrapper(MessageHandler onResponse, CodedErrorHandler onError);

    void OnResponse(MessagePtr response);
    void OnError(API::Error code, std::string message, MessagePtr response);

    bool CallbackCalled() const { return _callbackCalled; }

private:
    MessageHandler _onResponse;
    CodedErrorHandler _onError;
    bool _callbackCalled = false;
};

}  // namespace DadodeZOZ::Network
