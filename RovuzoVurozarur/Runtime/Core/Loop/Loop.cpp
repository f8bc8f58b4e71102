/*
 * Free functions over one process-wide state pass listener and routine requests on to the update
 * driver. Requests meant for the driver obtain it through Driver(), which is also where a change
 * of module generation is noticed. An add to one of the three frame lists is first recorded in a
 * waiting set, and a detached task forwards it in a later frame; the matching removal looks in
 * that set before it turns to the driver. Routines bound to a component or a scene object run on
 * that host and do not involve the driver.
 */
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"

#include <cstdint>
#include <utility>

#include "Engine/Loop/FrameStage.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/GameRoutineAgent.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/PendingListenerAdds.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"

namespace RovuzoVurozarur::Utility::Loop {
namespace {

struct LoopState {
    // Null before first use and whenever GetModule answered null; Driver() asks again on each call
    // while it stays null.
    IUpdateDriver* updateDriver = nullptr;
    std::uint64_t driverGeneration = 0;  // the module system's generation when it was obtained
    // One set per list, so cancelling a callback that waits for one list leaves its waiting add to
    // another list alone.
    PendingListenerAdds waitingUpdate;
    PendingListenerAdds waitingFixedUpdate;
    PendingListenerAdds waitingLateUpdate;
};

LoopState& State() {
    static LoopState& state = *new LoopState();  // leaked: ProcessState.h
    return state;
}

// The live driver: obtained again once the module system has shut down the
// one held, and the adds that still waited for that one are dropped. Null
// when the module served under IUpdateDriver does not implement it.
IUpdateDriver* Driver() {
    LoopState& s = State();
    // A driver obtained at generation 3 is returned as it is while Generation() answers 3. Once it
    // answers 4, the old pointer is replaced without being dereferenced.
    if (!s.updateDriver || s.driverGeneration != ModuleSystem::Generation()) {
        s.updateDriver = ModuleSystem::GetModule<IUpdateDriver>();
        s.driverGeneration = ModuleSystem::Generation();
        // Emptied in place rather than replaced: tasks already waiting share these sets, so their
        // tickets find nothing when they resume.
        s.waitingUpdate.Clear();
        s.waitingFixedUpdate.Clear();
        s.waitingLateUpdate.Clear();
    }
    return s.updateDriver;
}

using Forward = void (IUpdateDriver::*)(const Listener&);

// Nobody awaits it.
Engine::Task<> ForwardAfterWait(Engine::FrameStage stage, PendingListenerAdds waiting, std::uint64_t ticket,
                                std::uint64_t generation, Forward forward) {
    // The parameters are taken by value so that they live in the coroutine's frame across this
    // wait; `waiting` is a copy that still shares its entries with the set in LoopState.
    co_await Engine::NextFrame(stage);
    std::optional<Listener> listener = waiting.Complete(ticket);
    // The ticket is gone after a removal or a clear. The generation is compared too because the
    // sets are cleared only inside Driver(): if nothing called it since the shutdown, the ticket
    // is still found, and the add would reach a driver it was not meant for.
    if (!listener || generation != ModuleSystem::Generation()) co_return;
    if (IUpdateDriver* driver = Driver()) (driver->*forward)(*listener);
}

void DeferForward(Engine::FrameStage stage, PendingListenerAdds& waiting, Forward forward, const Listener& fun) {
    // Comes before Begin because a refresh clears the sets and would take a freshly recorded add
    // with it. Without a driver nothing is recorded and no task starts.
    if (!Driver()) return;
    Engine::Forget(ForwardAfterWait(stage, waiting, waiting.Begin(fun), ModuleSystem::Generation(), forward));
}

// An add of ours still waiting is the latest occurrence, so it goes first.
void RemoveWaitingOrForward(PendingListenerAdds& waiting, Forward remove, const Listener& fun) {
    // Obtained before Cancel, so that adds left over from an earlier generation are cleared first
    // and cannot absorb this removal.
    IUpdateDriver* driver = Driver();
    // One removal undoes one add. With a callback registered once and added again but still
    // waiting, the first removal cancels the waiting add and the second goes to the driver.
    if (driver && !waiting.Cancel(fun)) (driver->*remove)(fun);
}

bool IsNone(const Engine::RoutineHandle& routine) { return routine == Engine::RoutineHandle{}; }

// Dereferences `host` without a test, so callers check it first. The record keeps the host beside
// the handle because the routine has to be stopped on the component that started it.
GameRoutine StartOn(std::string name, Engine::Routine routine, const Engine::Handle<Engine::Behaviour>& host) {
    Engine::RoutineHandle handle = host->StartRoutine(std::move(routine));
    return GameRoutine{std::move(name), std::move(handle), host};
}

}  // namespace

std::optional<GameRoutine> StartRoutine(std::string name, Engine::Routine routine,
                                        Engine::Handle<Engine::Behaviour> bindBehaviour) {
    if (!bindBehaviour) {
        Log::Error("StartRoutine {0} failed, bindBehaviour is null", name);
        return std::nullopt;
    }
    return StartOn(std::move(name), std::move(routine), bindBehaviour);
}

std::optional<GameRoutine> StartRoutine(std::string name, Engine::Routine routine,
                                        Engine::Handle<Engine::GameObject> bindGo) {
    if (!bindGo) {
        Log::Error("StartRoutine {0} failed, BindGo is null", name);
        return std::nullopt;
    }
    // An agent already on the object is reused, so routines started on the same object share one
    // component.
    Engine::Handle<GameRoutineAgent> agent = bindGo->GetComponent<GameRoutineAgent>();
    if (!agent) agent = bindGo->AddComponent<GameRoutineAgent>();
    return StartOn(std::move(name), std::move(routine), agent);
}

// A record comes back even when the routine is empty or there is no driver; its handle is then
// empty, which StopRoutine(GameRoutine&) treats as nothing to stop.
GameRoutine StartGlobalRoutine(std::string name, Engine::Routine routine) {
    return GameRoutine{std::move(name), StartRoutine(std::move(routine)), nullptr};
}

void StopRoutine(GameRoutine& routine) {
    // Both fields are emptied below, so stopping the same record twice ends here the second time.
    if (IsNone(routine.Routine)) return;
    if (routine.BindBehaviour) routine.BindBehaviour->StopRoutine(routine.Routine);
    routine.Routine = {};
    routine.BindBehaviour = nullptr;
}

// The name is tested before Driver() is called, so an ignored request neither obtains the driver
// nor clears waiting adds. No driver gives the same empty handle as an empty name.
Engine::RoutineHandle StartRoutine(std::string_view methodName) {
    IUpdateDriver* driver = methodName.empty() ? nullptr : Driver();
    return driver ? driver->StartRoutine(methodName) : Engine::RoutineHandle{};
}

Engine::RoutineHandle StartRoutine(Engine::Routine routine) {
    IUpdateDriver* driver = routine ? Driver() : nullptr;
    return driver ? driver->StartRoutine(std::move(routine)) : Engine::RoutineHandle{};
}

Engine::RoutineHandle StartRoutine(std::string_view methodName, std::any value) {
    IUpdateDriver* driver = methodName.empty() ? nullptr : Driver();
    return driver ? driver->StartRoutine(methodName, std::move(value)) : Engine::RoutineHandle{};
}

void StopRoutine(std::string_view methodName) {
    if (IUpdateDriver* driver = methodName.empty() ? nullptr : Driver()) driver->StopRoutine(methodName);
}

void StopRoutine(const Engine::Routine& routine) {
    if (IUpdateDriver* driver = routine ? Driver() : nullptr) driver->StopRoutine(routine);
}

void StopRoutine(const Engine::RoutineHandle& routine) {
    if (IUpdateDriver* driver = IsNone(routine) ? nullptr : Driver()) driver->StopRoutine(routine);
}

void StopAllRoutines() {
    if (IUpdateDriver* driver = Driver()) driver->StopAllRoutines();
}

// Added during the update of frame 10, the callback is forwarded in frame 11 and, after the
// driver's own wait, first called in frame 12.
void AddUpdateListener(const Listener& fun) {
    DeferForward(Engine::FrameStage::Update, State().waitingUpdate, &IUpdateDriver::AddUpdateListener, fun);
}

// Resumes at EarlyUpdate, unlike the other two frame lists, which resume at Update.
void AddFixedUpdateListener(const Listener& fun) {
    DeferForward(Engine::FrameStage::EarlyUpdate, State().waitingFixedUpdate, &IUpdateDriver::AddFixedUpdateListener,
                 fun);
}

void AddLateUpdateListener(const Listener& fun) {
    DeferForward(Engine::FrameStage::Update, State().waitingLateUpdate, &IUpdateDriver::AddLateUpdateListener, fun);
}

void RemoveUpdateListener(const Listener& fun) {
    RemoveWaitingOrForward(State().waitingUpdate, &IUpdateDriver::RemoveUpdateListener, fun);
}

void RemoveFixedUpdateListener(const Listener& fun) {
    RemoveWaitingOrForward(State().waitingFixedUpdate, &IUpdateDriver::RemoveFixedUpdateListener, fun);
}

void RemoveLateUpdateListener(const Listener& fun) {
    RemoveWaitingOrForward(State().waitingLateUpdate, &IUpdateDriver::RemoveLateUpdateListener, fun);
}

// Forwarded within the call and without a ticket, so an add followed by a removal reaches the
// driver in that order.
void AddDestroyListener(const Listener& fun) {
    if (IUpdateDriver* driver = Driver()) driver->AddDestroyListener(fun);
}

void RemoveDestroyListener(const Listener& fun) {
    if (IUpdateDriver* driver = Driver()) driver->RemoveDestroyListener(fun);
}

void AddOnDrawGizmosListener(const Listener& fun) {
    if (IUpdateDriver* driver = Driver()) driver->AddOnDrawGizmosListener(fun);
}

void RemoveOnDrawGizmosListener(const Listener& fun) {
    if (IUpdateDriver* driver = Driver()) driver->RemoveOnDrawGizmosListener(fun);
}

void AddOnApplicationPauseListener(const PauseListener& fun) {
    if (IUpdateDriver* driver = Driver()) driver->AddOnApplicationPauseListener(fun);
}

void RemoveOnApplicationPauseListener(const PauseListener& fun) {
    if (IUpdateDriver* driver = Driver()) driver->RemoveOnApplicationPauseListener(fun);
}

}  // namespace RovuzoVurozarur::Utility::Loop
