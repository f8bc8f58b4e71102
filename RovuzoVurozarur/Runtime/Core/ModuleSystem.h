#pragma once
// ModuleSystem: the static registry of framework modules.
//
// GetModule<IFoo>() serves the module of interface IFoo, creating on first
// request the class of the same namespace named "Foo" through the type
// registry (so IFoo is registered with ENGINE_REGISTER_INTERFACE and Foo with
// ENGINE_REGISTER_CLASS). Modules are kept in descending Priority (ties in
// arrival order); Update calls every IUpdateModule in that order, Shutdown
// shuts them down in reverse, destroys them, clears the memory pool and frees
// the marshalling block. After Shutdown the registry is empty and a later
// GetModule creates a new instance.
//
// The registry owns its modules; the pointers it answers stay valid until
// Shutdown. Main thread only, no locks.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"

namespace RovuzoVurozarur::ModuleSystem {

namespace Detail {
Module* GetModule(const Engine::Type& interfaceType);
Module* RegisterModule(const Engine::Type& interfaceType, std::shared_ptr<Module> module);

// What Update walks: a copy of the listed update modules, rebuilt by the next
// Update after the set changed. Kept here, so that the per-frame walk is
// inlined into its caller and costs no call into the runtime library.
struct ExecuteList {
    IUpdateModule* const* modules = nullptr;
    std::size_t count = 0;
    bool dirty = false;
};
extern constinit ExecuteList executeList;
void BuildExecuteList();
}  // namespace Detail

// Throws FrameworkException when T is not an interface ("You must get module
// by interface, but '{0}' is not."), when no class has the composed name
// ("Can not find framework module type '{0}'.") or when it cannot be created
// ("Can not create module '{0}'."). Null when the module found does not
// implement T.
template <class T>
T* GetModule() {
    return dynamic_cast<T*>(Detail::GetModule(Engine::TypeOf<T>()));
}

// Enters a module the caller built itself under interface T (replacing an
// earlier entry under T), lists it and calls its OnInit. A module that is
// already listed is only entered under T: it stays listed once and is not
// initialised again. Null when the module does not implement T; a null
// module throws FrameworkException "Module is invalid.".
template <class T>
T* RegisterModule(std::shared_ptr<Module> module) {
    return dynamic_cast<T*>(Detail::RegisterModule(Engine::TypeOf<T>(), std::move(module)));
}

// Updates every IUpdateModule, highest priority first. A module added during
// the loop is first updated on the next call; an exception from a module ends
// this call's loop.
inline void Update(float elapseSeconds, float realElapseSeconds) {
    if (Detail::executeList.dirty) Detail::BuildExecuteList();
    // Read once: a module added during the loop only marks the copy dirty.
    IUpdateModule* const* modules = Detail::executeList.modules;
    const std::size_t count = Detail::executeList.count;
    for (std::size_t i = 0; i < count; ++i) modules[i]->Update(elapseSeconds, realElapseSeconds);
}

void Shutdown();

// Counts the shut-downs so far: a module obtained while it had one value has
// been destroyed once it has another.
std::uint64_t Generation();

}  // namespace RovuzoVurozarur::ModuleSystem
