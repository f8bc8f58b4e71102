#pragma once
// UpdateDriver: the module behind IUpdateDriver (priority 0, not updated by
// the module system).
//
// It keeps one persistent scene object, "[UpdateDriver]", carrying a
// MainBehaviour that turns the engine's notifications into calls of the
// listeners registered for them and hosts the driver's routines. The object is
// made when the module initialises and made anew by the next operation after
// something destroyed it; listeners registered on the old one are gone with
// it. Shutdown empties the lists, drops the adds still waiting and destroys
// the object.
//
// Threads: MainBehaviour's own list operations may be called from any thread
// (each list is swapped atomically, see ListenerList.h); the driver's
// operations, the waiting adds, the notifications and the scene object belong
// to the main thread.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/PendingListenerAdds.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/UpdataDriver/ListenerList.h"

namespace RovuzoVurozarur {

class UpdateDriver final : public Module, public IUpdateDriver {
public:
    // The component on "[UpdateDriver]". Its list operations act at once.
    class MainBehaviour final : public Engine::Behaviour {
    public:
        void AddUpdateListener(const Listener& callback) { UpdateEvent.Add(callback); }
        void AddFixedUpdateListener(const Listener& callback) { FixedUpdateEvent.Add(callback); }
        void AddLateUpdateListener(const Listener& callback) { LateUpdateEvent.Add(callback); }
        void RemoveUpdateListener(const Listener& callback) { UpdateEvent.Remove(callback); }
        void RemoveFixedUpdateListener(const Listener& callback) { FixedUpdateEvent.Remove(callback); }
        void RemoveLateUpdateListener(const Listener& callback) { LateUpdateEvent.Remove(callback); }
        void AddDestroyListener(const Listener& callback) { DestroyEvent.Add(callback); }
        void RemoveDestroyListener(const Listener& callback) { DestroyEvent.Remove(callback); }
        void AddOnDrawGizmosListener(const Listener& callback) { OnDrawGizmosEvent.Add(callback); }
        void RemoveOnDrawGizmosListener(const Listener& callback) { OnDrawGizmosEvent.Remove(callback); }
        void AddOnDrawGizmosSelectedListener(const Listener& callback) { OnDrawGizmosSelectedEvent.Add(callback); }
        void RemoveOnDrawGizmosSelectedListener(const Listener& callback) {
            OnDrawGizmosSelectedEvent.Remove(callback);
        }
        void AddOnApplicationPauseListener(const PauseListener& callback) { OnApplicationPauseEvent.Add(callback); }
        void RemoveOnApplicationPauseListener(const PauseListener& callback) {
            OnApplicationPauseEvent.Remove(callback);
        }
        // Empties all seven lists.
        void Release();

        void Update() override { UpdateEvent.Invoke(); }
        void FixedUpdate() override { FixedUpdateEvent.Invoke(); }
        void LateUpdate() override { LateUpdateEvent.Invoke(); }
        void OnDestroy() override { DestroyEvent.Invoke(); }
        void OnApplicationPause(bool paused) override { OnApplicationPauseEvent.Invoke(paused); }
        // Called by an editor host when it draws scene debug shapes (all, or
        // those of the selected object).
        void OnDrawGizmos() { OnDrawGizmosEvent.Invoke(); }
        void OnDrawGizmosSelected() { OnDrawGizmosSelectedEvent.Invoke(); }

    private:
        ListenerList<void()> UpdateEvent;
        ListenerList<void()> FixedUpdateEvent;
        ListenerList<void()> LateUpdateEvent;
        ListenerList<void()> DestroyEvent;
        ListenerList<void()> OnDrawGizmosEvent;
        ListenerList<void()> OnDrawGizmosSelectedEvent;
        ListenerList<void(bool)> OnApplicationPauseEvent;
    };

    void OnInit() override;
    void Shutdown() override;

    Engine::RoutineHandle StartRoutine(std::string_view methodName) override;
    Engine::RoutineHandle StartRoutine(Engine::Routine routine) override;
    Engine::RoutineHandle StartRoutine(std::string_view methodName, std::any value) override;
    void StopRoutine(std::string_view methodName) override;
    void StopRoutine(const Engine::Routine& routine) override;
    void StopRoutine(const Engine::RoutineHandle& routine) override;
    void StopAllRoutines() override;

    void AddUpdateListener(const Listener& callback) override;
    void AddFixedUpdateListener(const Listener& callback) override;
    void AddLateUpdateListener(const Listener& callback) override;
    void RemoveUpdateListener(const Listener& callback) override;
    void RemoveFixedUpdateListener(const Listener& callback) override;
    void RemoveLateUpdateListener(const Listener& callback) override;
    void AddDestroyListener(const Listener& callback) override;
    void RemoveDestroyListener(const Listener& callback) override;
    void AddOnDrawGizmosListener(const Listener& callback) override;
    void RemoveOnDrawGizmosListener(const Listener& callback) override;
    void AddOnDrawGizmosSelectedListener(const Listener& callback) override;
    void RemoveOnDrawGizmosSelectedListener(const Listener& callback) override;
    void AddOnApplicationPauseListener(const PauseListener& callback) override;
    void RemoveOnApplicationPauseListener(const PauseListener& callback) override;

private:
    // Makes "[UpdateDriver]" unless it still exists.
    void MakeEntity();
    // Clears the adds still waiting: they were meant for an object that is gone.
    void DropWaitingAdds();
    bool CanStop() const { return _entity && _behaviour; }

    Engine::Handle<Engine::GameObject> _entity;
    Engine::Handle<MainBehaviour> _behaviour;
    PendingListenerAdds _waitingUpdate;
    PendingListenerAdds _waitingFixedUpdate;
    PendingListenerAdds _waitingLateUpdate;
};

}  // namespace RovuzoVurozarur
