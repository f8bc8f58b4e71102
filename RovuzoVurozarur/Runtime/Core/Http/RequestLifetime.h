#pragma once
// Pieces the awaitable requests share: awaiting a request under a token, and
// releasing a request whatever way the awaiting call ends. Internal to
// Utility::Http.
#include <memory>

#include "Engine/Net/WebRequest.h"
#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Tasks/Task.h"

namespace RovuzoVurozarur::Utility::Http::Detail {

// Sends the request and answers true once it has completed, or false once
// `token` was cancelled first; the transfer is then aborted. Never raises
// for the request's own outcome.
Engine::Task<bool> SendUnlessCancelled(std::shared_ptr<Engine::WebRequest> request, Engine::CancellationToken token);

// Disposes the request when it goes out of scope.
class RequestRelease {
public:
    explicit RequestRelease(std::shared_ptr<Engine::WebRequest> request) : _request(std::move(request)) {}
    ~RequestRelease() { _request->Dispose(); }
    RequestRelease(const RequestRelease&) = delete;
    RequestRelease& operator=(const RequestRelease&) = delete;

private:
    std::shared_ptr<Engine::WebRequest> _request;
};

}  // namespace RovuzoVurozarur::Utility::Http::Detail
