/*
 * Awaits a request while a token can abort it: the transfer starts first, then the abort callback
 * is registered, and the coroutine resumes when the send completes.
 */
#include "RovuzoVurozarur/Runtime/Core/Http/RequestLifetime.h"

#include "Engine/Loop/StageQueue.h"
#include "Engine/Tasks/AsyncOperationAwaiter.h"

namespace RovuzoVurozarur::Utility::Http::Detail {

Engine::Task<bool> SendUnlessCancelled(std::shared_ptr<Engine::WebRequest> request, Engine::CancellationToken token) {
    auto completion = request->Send();
    // A token may be cancelled on any thread; requests belong to the main one.
    auto abortOnCancel = token.Register([weak = std::weak_ptr(request)] {
        // Holding the request weakly lets an abort that runs after its release do nothing.
        auto abort = [weak] {
            if (auto pending = weak.lock()) pending->Abort();
        };
        if (Engine::StageQueue::IsMainThread())
            abort();
        else
            Engine::StageQueue::Post(Engine::FrameStage::EarlyUpdate, std::move(abort));
    });
    co_await completion;
    // Asks the token, not the request, so a failed transfer still answers true.
    co_return !token.IsCancellationRequested();
}

}  // namespace RovuzoVurozarur::Utility::Http::Detail
