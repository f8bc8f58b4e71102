/*
 * Carries a cancellation request from a source to the callbacks registered on its tokens. Sources,
 * tokens and registrations all forward to one CancellationState, where an atomic flag records the
 * request and a mutex guards the callback map and the record of which callback is running.
 * Time-outs and linked sources end in the same Cancel call, so however a request arises, the
 * callbacks are drained once.
 */
#include "Engine/Tasks/CancellationToken.h"

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "Engine/Tasks/Detail/CancellationState.h"
#include "Engine/Tasks/Detail/FrameTimer.h"

namespace Engine {

namespace Detail {

void CancellationState::Cancel() {
    // The exchange lets one caller through to drain the callbacks. A later or concurrent call
    // returns at once, possibly while the first is still running them.
    if (_canceled.exchange(true, std::memory_order_acq_rel)) return;
    // One callback at a time, so Unregister can tell whether its callback is
    // still to come, running now, or done.
    for (;;) {
        std::function<void()> callback;
        {
            std::lock_guard lock(_mutex);
            if (_callbacks.empty()) break;
            auto first = _callbacks.begin();
            // Recorded under the same lock that removes the callback from the map, so Unregister
            // cannot find it in neither place before it has run.
            _runningId = first->first;
            _runningThread = std::this_thread::get_id();
            callback = std::move(first->second);
            _callbacks.erase(first);
        }
        // Runs without the mutex, which is not recursive, so a callback may itself register or
        // unregister on this state.
        RunCallback(callback);
        {
            std::lock_guard lock(_mutex);
            _runningId = 0;
        }
        _callbackDone.notify_all();
    }
}

std::uint64_t CancellationState::Register(std::function<void()> callback) {
    {
        std::lock_guard lock(_mutex);
        // Cancel sets the flag before it takes the lock to drain, so a
        // callback added here is either drained by it or run below.
        if (!IsCancellationRequested()) {
            // Ids start at 1, which leaves 0 free to mean that nothing is registered or running.
            const std::uint64_t id = _nextId++;
            _callbacks.emplace(id, std::move(callback));
            return id;
        }
    }
    RunCallback(callback);
    return 0;
}

void CancellationState::Unregister(std::uint64_t id) {
    std::unique_lock lock(_mutex);
    if (_callbacks.erase(id) > 0) return;
    // A callback that unregisters itself must not wait here: it would be waiting for its own
    // return.
    if (_runningId == id && _runningThread != std::this_thread::get_id())
        _callbackDone.wait(lock, [&] { return _runningId != id; });
}

void CancellationState::RunCallback(const std::function<void()>& callback) {
    InvokeLogged(callback,
                 [](const std::exception* e) { Console::Error(UnhandledExceptionText("a cancellation callback", e)); });
}

void CancellationState::CancelAfter(double seconds) {
    // Advancing the generation retires the earlier time-out. After CancelAfter(10) and then
    // CancelAfter(3), the first chain's next tick carries 1, finds 2 and stops without posting
    // again.
    const int generation = ++_timerGeneration;
    FrameTimer timer(seconds, false);
    if (timer.Expired()) {
        Cancel();
        return;
    }
    ScheduleTimerTick(generation, timer);
}

// Each tick posts the next one and hands it a copy of the timer, so the remaining time travels
// with the chain instead of living in the state.
void CancellationState::ScheduleTimerTick(int generation, FrameTimer timer) {
    // The timer holds the state weakly: a source nobody holds any more has
    // nobody left to notify.
    StageQueue::Post(FrameStage::Update, [weak = weak_from_this(), generation, timer]() mutable {
        auto state = weak.lock();
        if (!state || state->IsCancellationRequested() || state->_timerGeneration != generation) return;
        if (timer.Advance())
            state->Cancel();
        else
            state->ScheduleTimerTick(generation, timer);
    });
}

}  // namespace Detail

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // The registration held so far is released first; overwriting it would leave its callback
        // registered with no owner.
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    const std::uint64_t id = std::exchange(_id, 0);
    if (id == 0) return;
    if (auto state = _state.lock()) state->Unregister(id);
    _state.reset();
}

bool CancellationToken::IsCancellationRequested() const { return _state && _state->IsCancellationRequested(); }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state) return {};
    const std::uint64_t id = _state->Register(std::move(callback));
    // Id 0 means the callback has already run inside Register, so there is nothing to undo.
    return id == 0 ? CancellationRegistration() : CancellationRegistration(_state, id);
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    CancellationTokenSource linked;
    for (const CancellationToken& token : tokens) {
        // The weak pointer keeps a long-lived token from holding the linked state alive. KeepLink
        // stores the registrations in the linked state, so they are unregistered when it is
        // destroyed.
        linked._state->KeepLink(token.Register([weak = std::weak_ptr(linked._state)] {
            if (auto state = weak.lock()) state->Cancel();
        }));
    }
    return linked;
}

CancellationToken CancellationTokenSource::Token() const { return CancellationToken(_state); }
bool CancellationTokenSource::IsCancellationRequested() const { return _state->IsCancellationRequested(); }
void CancellationTokenSource::Cancel() { _state->Cancel(); }
void CancellationTokenSource::CancelAfter(double seconds) { _state->CancelAfter(seconds); }

}  // namespace Engine
