/*
 * Runs each started routine as a stack of coroutines. A yield only stores its wait in the promise
 * and suspends; Step then either enters a nested routine at once or leaves the stack waiting, and
 * Resume later tests the wait of the innermost routine to decide whether to step again. Started
 * routines share one process-wide list in start order. Stopping and finishing only mark an entry
 * and release its coroutines, so they never shift the list under a loop; Resume erases the
 * finished entries at the end of its pass.
 */
#include "Engine/Scene/RoutineScheduler.h"

#include <exception>
#include <variant>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"
#include "Engine/Core/Type.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"

namespace Engine {

// --- the promise: each yield records what the routine waits for -------------------

namespace Detail {

// Makes the one owner of the coroutine, which copies of the Routine then share. The body has not
// run yet, because the promise suspends at the start; the first resume in Step enters it.
Routine RoutinePromise::get_return_object() {
    return Routine(std::make_shared<RoutineFrame>(std::coroutine_handle<RoutinePromise>::from_promise(*this)));
}

// Stores the current frame number, so a routine that yields in frame 10 is not resumed by the pass
// of frame 10 but by that of frame 11.
std::suspend_always RoutinePromise::yield_value(std::nullptr_t) {
    Wait = WaitNextFrame{Time::FrameCount()};
    return {};
}
// Turns the duration into a point in time: 0.5 seconds asked for at 2.0 gives 2.5. With zero or
// negative seconds the wait is over at the next pass after Update, which can still be in the same
// frame.
std::suspend_always RoutinePromise::yield_value(WaitForSeconds wait) {
    Wait = WaitScaledUntil{Time::time() + wait.Seconds};
    return {};
}
std::suspend_always RoutinePromise::yield_value(WaitForSecondsRealtime wait) {
    Wait = WaitUnscaledUntil{Time::UnscaledTime() + wait.Seconds};
    return {};
}
std::suspend_always RoutinePromise::yield_value(WaitForEndOfFrame) {
    Wait = WaitEndOfFrame{};
    return {};
}
std::suspend_always RoutinePromise::yield_value(WaitUntil wait) {
    Wait = std::move(wait);
    return {};
}
// Takes over the reference to the nested coroutine, which keeps it alive until Step moves it onto
// the stack.
std::suspend_always RoutinePromise::yield_value(Routine nested) {
    Wait = WaitNested{std::move(nested._frame)};
    return {};
}
std::suspend_always RoutinePromise::yield_value(RoutineHandle routine) {
    Wait = WaitRoutine{std::move(routine)};
    return {};
}
std::suspend_always RoutinePromise::yield_value(AsyncOperationPtr operation) {
    Wait = WaitOperation{std::move(operation)};
    return {};
}

}  // namespace Detail

// The entry can be gone from the list, or still be there but finished until the next Resume erases
// it; both read as not running.
bool RoutineHandle::IsRunning() const {
    auto state = _state.lock();
    return state && Detail::RoutineScheduler::IsRunning(*state);
}

namespace Detail {
namespace {

struct SchedulerState {
    std::vector<std::shared_ptr<RoutineState>> routines;  // in start order
};

SchedulerState& State() {
    static SchedulerState* state = new SchedulerState();  // leaked: routines may end during exit
    return *state;
}

// Gives text such as: routine 'FadeIn' of Launcher on 'Hull'. The host part needs Host to be set,
// so errors are logged before RequestStop or Finish clears it.
std::string Describe(const RoutineState& state) {
    std::string name = state.MethodName.empty() ? std::string("a routine") : "routine '" + state.MethodName + "'";
    if (state.Host)
        name += " of " + TypeOfObject(*state.Host).FullName() + " on '" + state.Host->gameObject().Name() + "'";
    return name;
}

void LogRoutineException(const RoutineState& state, std::exception_ptr error) {
    std::string what;
    LogException(error, [&what](const std::exception* e) { what = e ? e->what() : "an exception of unknown type"; });
    Console::Error("Unhandled exception in " + Describe(state) + ": " + what);
}

// True when the wait of the innermost routine is over at this point of the frame.
bool WaitIsOver(const RoutineWait& wait, bool endOfFrame) {
    // The end-of-frame pass looks at no other kind of wait, so predicates and operations are
    // polled only after Update.
    if (endOfFrame) return std::holds_alternative<WaitEndOfFrame>(wait);
    return std::visit(
        [](const auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, WaitNextFrame>)
                return Time::FrameCount() > w.YieldFrame;
            else if constexpr (std::is_same_v<W, WaitScaledUntil>)
                return Time::time() >= w.Time;
            else if constexpr (std::is_same_v<W, WaitUnscaledUntil>)
                return Time::UnscaledTime() >= w.Time;
            else if constexpr (std::is_same_v<W, WaitEndOfFrame>)
                return false;
            else if constexpr (std::is_same_v<W, WaitUntil>)
                return !w.Predicate || w.Predicate();
            else if constexpr (std::is_same_v<W, WaitRoutine>)
                return !w.Routine.IsRunning();
            else if constexpr (std::is_same_v<W, WaitOperation>)
                return !w.Operation || w.Operation->IsDone();
            else
                return true;  // a nested routine is entered at once, never waited on here
        },
        wait);
}

}  // namespace

// A refused start gives an empty handle. An accepted one may also give a handle that is no longer
// running, when the routine ends within its first step.
RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine, std::string methodName) {
    if (!routine) return {};
    // Step sets the same flag on nested routines, so one that has been yielded to can't be started
    // here either.
    if (routine._frame->Started) {
        Console::Error("A routine can be started only once; make a new one to run it again.");
        return {};
    }
    if (!host.gameObject().ActiveInHierarchy()) {
        Console::Error("Routine couldn't be started because the game object '" + host.gameObject().Name() +
                       "' is inactive!");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    routine._frame->Started = true;
    state->Root = routine._frame;
    state->Stack.push_back(routine._frame);
    state->Host = &host;
    state->MethodName = std::move(methodName);
    // Lets the stop methods return early for a host without routines. It is lowered wherever a set
    // Host is cleared by RequestStop or Finish, so the two must stay paired.
    host._routineCount += 1;
    // Listed before the first step, so that the routine can be found and stopped from inside that
    // step.
    State().routines.push_back(state);
    RoutineHandle handle(state);
    Step(*state);
    return handle;
}

// Resumes the top of the stack until it yields a real wait or the stack is empty. When P yields C,
// the stack goes from P to P, C and C runs at once; when C ends it is popped and P goes on, all in
// the same call.
void RoutineScheduler::Step(RoutineState& state) {
    state.Stepping = true;
    while (!state.StopRequested) {
        std::coroutine_handle<RoutinePromise> top = state.Stack.back()->Handle;
        top.resume();
        // Checked before the promise is read: after a stop, whatever the routine has just yielded
        // no longer matters.
        if (state.StopRequested) break;
        RoutinePromise& promise = top.promise();
        // An exception ends the whole stack. It does not reach the parent routine, which therefore
        // can't catch what a nested one throws.
        if (promise.Error) {
            LogRoutineException(state, promise.Error);
            state.StopRequested = true;
            break;
        }
        if (top.done()) {
            state.Stack.pop_back();
            if (state.Stack.empty()) {
                state.StopRequested = true;
                break;
            }
            continue;  // the parent goes on from its yield at once
        }
        if (auto* nested = std::get_if<WaitNested>(&promise.Wait)) {
            // Moved out first, because the assignment below destroys the WaitNested that holds it.
            std::shared_ptr<RoutineFrame> child = std::move(nested->Child);
            promise.Wait = WaitNextFrame{0};
            // An empty or already started routine counts as ended, so the parent is resumed
            // without waiting.
            if (!child || child->Started) {
                if (child) Console::Error("A routine can be started only once; the nested routine is skipped.");
                continue;
            }
            child->Started = true;
            state.Stack.push_back(std::move(child));
            continue;  // the nested routine's first step runs now
        }
        break;  // waiting
    }
    state.Stepping = false;
    // Only here is the coroutine suspended again; destroying it while it still runs would be
    // undefined behaviour.
    if (state.StopRequested) Finish(state);
}

void RoutineScheduler::RequestStop(RoutineState& state) {
    if (state.Finished) return;
    state.StopRequested = true;
    // Let go of the host now: it may be on its way out while the routine is still inside its step.
    if (state.Host) state.Host->_routineCount -= 1;
    state.Host = nullptr;
    if (!state.Stepping) Finish(state);  // a routine that stops itself finishes when its step returns
}

void RoutineScheduler::Finish(RoutineState& state) {
    if (state.Finished) return;
    // Set before the coroutines are released, since that runs the destructors of their locals,
    // which may call back into the scheduler.
    state.Finished = true;
    // Host is already null after RequestStop, which keeps the count from being lowered twice.
    if (state.Host) state.Host->_routineCount -= 1;
    state.Host = nullptr;
    // Innermost first: a parent's frame must outlive the child it waits on.
    auto stack = std::move(state.Stack);
    while (!stack.empty()) stack.pop_back();
    // Root still holds the outermost coroutine during the loop above, so it goes last.
    state.Root.reset();
}

void RoutineScheduler::Stop(Behaviour& host, const RoutineHandle& routine) {
    auto state = routine._state.lock();
    if (state && state->Host == &host) RequestStop(*state);
}

void RoutineScheduler::StopByName(Behaviour& host, std::string_view methodName) {
    if (host._routineCount == 0) return;
    // Looks the list up anew on each turn: releasing a coroutine may run code that starts another
    // routine and makes the vector grow.
    for (size_t i = 0; i < State().routines.size(); ++i) {
        RoutineState& state = *State().routines[i];
        if (state.Host == &host && state.MethodName == methodName) RequestStop(state);
    }
}

void RoutineScheduler::StopByRoutine(Behaviour& host, const Routine& routine) {
    if (host._routineCount == 0 || !routine) return;
    for (size_t i = 0; i < State().routines.size(); ++i) {
        RoutineState& state = *State().routines[i];
        // Compares the outermost routine only, so passing one that runs nested stops nothing.
        if (state.Host == &host && state.Root == routine._frame) RequestStop(state);
    }
}

void RoutineScheduler::StopAll(Behaviour& host) {
    if (host._routineCount == 0) return;
    for (size_t i = 0; i < State().routines.size(); ++i) {
        RoutineState& state = *State().routines[i];
        if (state.Host == &host) RequestStop(state);
    }
}

void RoutineScheduler::Resume(bool endOfFrame) {
    auto& routines = State().routines;
    // Routines started while this pass runs have had their first step already.
    size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> state = routines[i];  // kept alive across its step
        // A finished entry has an empty stack, so it must be skipped before Stack.back() is used.
        if (state->Finished || state->Stepping) continue;
        bool over = false;
        // Testing a wait can call a predicate that throws. That stops this routine alone and the
        // pass goes on with the next.
        try {
            over = WaitIsOver(state->Stack.back()->Handle.promise().Wait, endOfFrame);
        } catch (...) {
            LogRoutineException(*state, std::current_exception());
            RequestStop(*state);
            continue;
        }
        if (over) Step(*state);
    }
    std::erase_if(routines, [](const auto& state) { return state->Finished; });
}

void RoutineScheduler::ResumeAfterUpdate() {
    if (!State().routines.empty()) Resume(false);
}

void RoutineScheduler::ResumeAtEndOfFrame() {
    if (!State().routines.empty()) Resume(true);
}

size_t RoutineScheduler::RunningCount() {
    size_t running = 0;
    // Finished entries stay listed until the next Resume, so the size of the list would be too
    // high.
    for (const auto& state : State().routines) running += state->Finished ? 0 : 1;
    return running;
}

void RoutineScheduler::Reset() {
    // Moved out first, so that code run by the coroutines' destructors can't change the vector
    // being looped over.
    auto routines = std::move(State().routines);
    State().routines.clear();
    for (auto& state : routines) {
        state->Host = nullptr;  // hosts are gone by now
        Finish(*state);
    }
}

}  // namespace Detail
}  // namespace Engine
