#pragma once
// IFsmModule: the framework's state-machine module (FsmModule, priority 1),
// obtained with ModuleSystem::GetModule<IFsmModule>(). It keeps every machine
// under its key (owner type, name; the forms without a name use the empty
// name), creates and destroys them and advances the current state of each
// machine once per frame, in the order the machines were created.
//
// Failures are misuse and throw FrameworkException: "Owner type is
// invalid.", "Already exist FSM '{0}'." (the key), "FSM is invalid." (a
// handle that reaches no live machine), and the machine's own texts from
// Fsm.h. A failed CreateFsm leaves nothing behind.
//
// Main thread only; no locks.
#include <string_view>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/DataStruct/TypeNamePair.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/FsmHandle.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsm-inl.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsm.h"

namespace RovuzoVurozarur {

class IFsmModule {
public:
    virtual ~IFsmModule() = default;

    // Number of machines.
    virtual int Count() const = 0;

    template <class T>
    bool HasFsm(std::string_view name = {}) const {
        return static_cast<bool>(FindFsm(TypeNamePair(&Engine::TypeOf<T>(), name)));
    }
    bool HasFsm(const Engine::Type* ownerType, std::string_view name = {}) const {
        return static_cast<bool>(FindFsm(KeyOf(ownerType, name)));
    }

    // The machine, or a handle to none.
    template <class T>
    IFsm<T> GetFsm(std::string_view name = {}) const {
        return IFsm<T>(FindFsm(TypeNamePair(&Engine::TypeOf<T>(), name)));
    }
    FsmHandle GetFsm(const Engine::Type* ownerType, std::string_view name = {}) const {
        return FindFsm(KeyOf(ownerType, name));
    }

    // Every machine, in creation order while none was destroyed.
    std::vector<FsmHandle> GetAllFsms() const {
        std::vector<FsmHandle> results;
        ListFsms(results);
        return results;
    }
    // The same into `results`, which is emptied first.
    void GetAllFsms(std::vector<FsmHandle>& results) const { ListFsms(results); }

    // A machine of `states` (each gets OnInit, in order), kept under (T, name).
    template <class T>
    IFsm<T> CreateFsm(T* owner, const typename Fsm<T>::States& states) {
        return CreateFsm<T>(std::string_view(), owner, states);
    }
    template <class T>
    IFsm<T> CreateFsm(std::string_view name, T* owner, const typename Fsm<T>::States& states) {
        TypeNamePair key(&Engine::TypeOf<T>(), name);
        if (FindFsm(key)) throw FrameworkException(Utility::Text::Format("Already exist FSM '{0}'.", key));
        Fsm<T>* fsm = Fsm<T>::Create(name, owner, states);
        AddFsm(key, fsm->Handle());
        return fsm->Handle();
    }

    // Destroys the machine of that key (current state's OnLeave with true,
    // then every state's OnDestroy); false when there is none.
    template <class T>
    bool DestroyFsm(std::string_view name = {}) {
        return RemoveFsm(TypeNamePair(&Engine::TypeOf<T>(), name));
    }
    bool DestroyFsm(const Engine::Type* ownerType, std::string_view name = {}) {
        return RemoveFsm(KeyOf(ownerType, name));
    }
    // Destroys that very machine; false when this module does not keep it,
    // and for a handle whose machine is already destroyed (whatever machine
    // now has its key is never touched). A handle that never referred to a
    // machine fails with "FSM is invalid.".
    template <class T>
    bool DestroyFsm(const IFsm<T>& fsm) {
        return DestroyFsm(static_cast<const FsmHandle&>(fsm));
    }
    bool DestroyFsm(const FsmHandle& fsm) {
        if (!fsm.OwnerType()) throw FrameworkException("FSM is invalid.");
        if (fsm.IsDestroyed()) return false;
        TypeNamePair key(fsm.OwnerType(), fsm.Name());
        return FindFsm(key) == fsm && RemoveFsm(key);
    }

protected:
    // A handle to none when the key is absent.
    virtual FsmHandle FindFsm(const TypeNamePair& key) const = 0;
    virtual void ListFsms(std::vector<FsmHandle>& results) const = 0;
    virtual void AddFsm(const TypeNamePair& key, const FsmHandle& fsm) = 0;
    virtual bool RemoveFsm(const TypeNamePair& key) = 0;

private:
    static TypeNamePair KeyOf(const Engine::Type* ownerType, std::string_view name) {
        if (!ownerType) throw FrameworkException("Owner type is invalid.");
        return TypeNamePair(ownerType, name);
    }
};

}  // namespace RovuzoVurozarur
