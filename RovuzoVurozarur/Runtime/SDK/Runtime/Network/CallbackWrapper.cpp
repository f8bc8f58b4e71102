/*
 * Lets a request be settled once: both report methods test and set the same flag, so a response
 * shuts out a later error just as it does a second response.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/CallbackWrapper.h"

#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"

namespace DadodeZOZ::Network {

namespace MainThreadTask = Core::SDKUtil::MainThreadTask;

CallbackWrapper::CallbackWrapper(MessageHandler onResponse, CodedErrorHandler onError)
    : _onResponse(std::move(onResponse)), _onError(std::move(onError)) {}

void CallbackWrapper::OnResponse(MessagePtr response) {
    if (_callbackCalled) return;
    // Set before queueing, so the request counts as answered while its callback still waits in the
    // queue.
    _callbackCalled = true;
    // The task owns a copy of the callback and the response and can run after this wrapper is
    // gone.
    MainThreadTask::Enqueue([callback = _onResponse, response = std::move(response)] { callback(response); }, true);
}

void CallbackWrapper::OnError(API::Error code, std::string message, MessagePtr response) {
    if (_callbackCalled) return;
    _callbackCalled = true;
    MainThreadTask::Enqueue([callback = _onError, code, message = std::move(message),
                             response = std::move(response)] { callback(code, message, response); },
                            true);
}

}  // namespace DadodeZOZ::Network
