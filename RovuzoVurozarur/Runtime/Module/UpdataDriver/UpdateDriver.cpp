/*
 * Forwards routines and listener registrations to a MainBehaviour on a persistent scene object,
 * which MakeEntity creates again when it is gone. Update, fixed update and late update listeners
 * are first recorded as waiting adds and join their list only once a coroutine resumes at a chosen
 * stage of the next frame; destroy and pause listeners join at once. Removing a listener therefore
 * looks among the waiting adds before it turns to the component's list. The stop operations never
 * create the object.
 */
#include "RovuzoVurozarur/Runtime/Module/UpdataDriver/UpdateDriver.h"

#include <utility>

#include "Engine/Loop/FrameStage.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Tasks/Forget.h"
#include "Engine/Tasks/NextFrame.h"
#include "Engine/Tasks/Task.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IUpdateDriver);
ENGINE_REGISTER_CLASS(UpdateDriver, Module, IUpdateDriver);
ENGINE_REGISTER_COMPONENT(UpdateDriver::MainBehaviour, Engine::Behaviour);

namespace {

using Append = void (UpdateDriver::MainBehaviour::*)(const IUpdateDriver::Listener&);

// Nobody awaits it. It holds its own copies, so it outlives the driver safely.
Engine::Task<> AppendAfterWait(Engine::FrameStage stage, PendingListenerAdds waiting, std::uint64_t ticket,
                               Engine::Handle<UpdateDriver::MainBehaviour> behaviour, Append append) {
    co_await Engine::NextFrame(stage);
    std::optional<IUpdateDriver::Listener> listener = waiting.Complete(ticket);
    // Tested after the wait because the component may have been destroyed in between. An add
    // without a listener left to complete is dropped.
    if (listener && behaviour) (behaviour.Get()->*append)(*listener);
}

void DeferAppend(Engine::FrameStage stage, PendingListenerAdds& waiting,
                 const Engine::Handle<UpdateDriver::MainBehaviour>& behaviour, Append append,
                 const IUpdateDriver::Listener& callback) {
    if (!behaviour) return;
    // Begin runs during the Add call itself, not after the wait, so a Remove in the same frame can
    // already cancel the add.
    Engine::Forget(AppendAfterWait(stage, waiting, waiting.Begin(callback), behaviour, append));
}

bool IsNone(const Engine::RoutineHandle& routine) { return routine == Engine::RoutineHandle{}; }

}  // namespace

void UpdateDriver::MainBehaviour::Release() {
    UpdateEvent.Clear();
    FixedUpdateEvent.Clear();
    LateUpdateEvent.Clear();
    DestroyEvent.Clear();
    OnDrawGizmosEvent.Clear();
    OnDrawGizmosSelectedEvent.Clear();
    OnApplicationPauseEvent.Clear();
}

void UpdateDriver::OnInit() { MakeEntity(); }

void UpdateDriver::Shutdown() {
    // Done before the object goes, so that no add from before the shutdown is left waiting.
    DropWaitingAdds();
    // Emptying the lists first means that the destruction below reaches no destroy listeners; they
    // hear only of a destruction that comes from elsewhere.
    if (_behaviour) _behaviour->Release();
    if (_entity) Engine::Destroy(_entity);
    // With both handles cleared, CanStop is false and the next MakeEntity builds a new object.
    _entity = nullptr;
    _behaviour = nullptr;
}

void UpdateDriver::MakeEntity() {
    // The handle tests false once its object is destroyed, not only when it was never set, so this
    // also covers an object lost to other code.
    if (_entity) return;
    DropWaitingAdds();
    _entity = Engine::GameObject::Create("[UpdateDriver]");
    _entity->SetActive(true);
    // Keeps the object, with its listeners and routines, alive when another scene is loaded.
    Engine::DontDestroyOnLoad(_entity);
    _behaviour = _entity->AddComponent<MainBehaviour>();
}

void UpdateDriver::DropWaitingAdds() {
    _waitingUpdate.Clear();
    _waitingFixedUpdate.Clear();
    _waitingLateUpdate.Clear();
}

Engine::RoutineHandle UpdateDriver::StartRoutine(std::string_view methodName) {
    // An empty value stands for a routine started without an argument.
    return StartRoutine(methodName, std::any());
}

Engine::RoutineHandle UpdateDriver::StartRoutine(Engine::Routine routine) {
    // Checked before MakeEntity, so a call with no routine has no side effect and answers the
    // empty handle.
    if (!routine) return {};
    MakeEntity();
    return _behaviour ? _behaviour->StartRoutine(std::move(routine)) : Engine::RoutineHandle{};
}

Engine::RoutineHandle UpdateDriver::StartRoutine(std::string_view methodName, std::any value) {
    if (methodName.empty()) return {};
    MakeEntity();
    return _behaviour ? _behaviour->StartRoutine(methodName, std::move(value)) : Engine::RoutineHandle{};
}

void UpdateDriver::StopRoutine(std::string_view methodName) {
    // Does not make the object: a new one would have no routines to stop. An empty name is
    // ignored.
    if (!methodName.empty() && CanStop()) _behaviour->StopRoutine(methodName);
}

void UpdateDriver::StopRoutine(const Engine::Routine& routine) {
    if (routine && CanStop()) _behaviour->StopRoutine(routine);
}

void UpdateDriver::StopRoutine(const Engine::RoutineHandle& routine) {
    // A default handle, which the start operations answer when they start nothing, can be passed
    // back here without effect.
    if (!IsNone(routine) && CanStop()) _behaviour->StopRoutine(routine);
}

void UpdateDriver::StopAllRoutines() {
    if (CanStop()) _behaviour->StopAllRoutines();
}

void UpdateDriver::AddUpdateListener(const Listener& callback) {
    MakeEntity();
    // The component is bound now, so if the object is replaced during the wait the listener does
    // not move to the new one.
    DeferAppend(Engine::FrameStage::Update, _waitingUpdate, _behaviour, &MainBehaviour::AddUpdateListener, callback);
}

void UpdateDriver::AddFixedUpdateListener(const Listener& callback) {
    MakeEntity();
    // The end of the next early update comes before that frame's fixed steps.
    DeferAppend(Engine::FrameStage::EarlyUpdate, _waitingFixedUpdate, _behaviour,
                &MainBehaviour::AddFixedUpdateListener, callback);
}

void UpdateDriver::AddLateUpdateListener(const Listener& callback) {
    MakeEntity();
    // Waits for the update stage, not a late one, so the listener is listed before the late update
    // of that same frame.
    DeferAppend(Engine::FrameStage::Update, _waitingLateUpdate, _behaviour, &MainBehaviour::AddLateUpdateListener,
                callback);
}

void UpdateDriver::RemoveUpdateListener(const Listener& callback) {
    MakeEntity();
    // One call takes back one registration: if a listener is already listed and was added again
    // this frame, only the waiting add is cancelled and the listed one stays.
    if (!_waitingUpdate.Cancel(callback) && _behaviour) _behaviour->RemoveUpdateListener(callback);
}

void UpdateDriver::RemoveFixedUpdateListener(const Listener& callback) {
    MakeEntity();
    if (!_waitingFixedUpdate.Cancel(callback) && _behaviour) _behaviour->RemoveFixedUpdateListener(callback);
}

void UpdateDriver::RemoveLateUpdateListener(const Listener& callback) {
    MakeEntity();
    if (!_waitingLateUpdate.Cancel(callback) && _behaviour) _behaviour->RemoveLateUpdateListener(callback);
}

void UpdateDriver::AddDestroyListener(const Listener& callback) {
    MakeEntity();
    // Needs no waiting add, because the list takes the listener immediately and a notification in
    // progress walks its own snapshot.
    if (_behaviour) _behaviour->AddDestroyListener(callback);
}

void UpdateDriver::RemoveDestroyListener(const Listener& callback) {
    MakeEntity();
    if (_behaviour) _behaviour->RemoveDestroyListener(callback);
}

void UpdateDriver::AddOnDrawGizmosListener(const Listener&) { MakeEntity(); }
void UpdateDriver::RemoveOnDrawGizmosListener(const Listener&) { MakeEntity(); }
void UpdateDriver::AddOnDrawGizmosSelectedListener(const Listener&) { MakeEntity(); }
void UpdateDriver::RemoveOnDrawGizmosSelectedListener(const Listener&) { MakeEntity(); }

void UpdateDriver::AddOnApplicationPauseListener(const PauseListener& callback) {
    MakeEntity();
    // Also immediate; a listener added from inside a pause notification is first called at the
    // next one.
    if (_behaviour) _behaviour->AddOnApplicationPauseListener(callback);
}

void UpdateDriver::RemoveOnApplicationPauseListener(const PauseListener& callback) {
    MakeEntity();
    if (_behaviour) _behaviour->RemoveOnApplicationPauseListener(callback);
}

}  // namespace RovuzoVurozarur
