#pragma once
// FsmHandle: a machine reached without knowing its owner type, as FsmModule's
// listings and its non-generic operations hand it out. IFsm<T> is the typed
// form.
//
// Machine objects are pooled: a destroyed machine goes back to the memory
// pool and the same object may serve a later machine. A handle therefore
// refers to one lifetime of a machine, not to the object: once that machine
// is destroyed the handle reads as destroyed (no name, no states, not
// running) and never reaches whatever machine the object serves next.
//
// Handles are cheap to copy and compare (equal when they refer to the same
// lifetime). Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Core/Type.h"

namespace RovuzoVurozarur {

class FsmBase;
class FsmModule;

namespace Detail {

// One lifetime of a machine, shared by its handles. The machine cuts the
// link when it is destroyed.
struct FsmLink {
    FsmBase* machine;
    const Engine::Type* ownerType;
};

}  // namespace Detail

class FsmHandle {
public:
    // Refers to no machine.
    FsmHandle() = default;

    // True while the machine it refers to is alive (not destroyed).
    explicit operator bool() const { return Machine() != nullptr; }
    bool operator==(const FsmHandle& other) const { return _link == other._link; }

    // Empty once destroyed.
    std::string_view Name() const;
    // The owner type's full name, with a point and the name when it has one;
    // empty for a handle that never referred to a machine.
    std::string FullName() const;
    // Null for a handle that never referred to a machine.
    const Engine::Type* OwnerType() const { return _link ? _link->ownerType : nullptr; }
    int FsmStateCount() const;
    bool IsRunning() const;
    // True as well for a handle that never referred to a machine.
    bool IsDestroyed() const;
    std::string_view CurrentStateName() const;
    float CurrentStateTime() const;

protected:
    explicit FsmHandle(std::shared_ptr<Detail::FsmLink> link) : _link(std::move(link)) {}

    FsmBase* Machine() const { return _link ? _link->machine : nullptr; }

private:
    friend class FsmModule;

    std::shared_ptr<Detail::FsmLink> _link;
};

}  // namespace RovuzoVurozarur
