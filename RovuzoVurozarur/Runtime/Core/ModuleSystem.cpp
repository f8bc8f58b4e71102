/*
 * Finds, creates, orders and tears down modules through one process-wide registry. A request is
 * looked up by interface, then by implementation class, and a miss in both creates the module.
 * Created and registered modules both pass through RegisterUpdate, which lists them by priority
 * and runs OnInit. A new update module only marks the array that Update walks as dirty; the next
 * Update rebuilds it. Shutdown empties the registry, which can then fill again.
 */
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"

#include <list>
#include <unordered_map>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Assembly.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Marshal.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_ABSTRACT(Module);
ENGINE_REGISTER_INTERFACE(IUpdateModule);

namespace ModuleSystem {
namespace {

constexpr size_t DESIGN_MODULE_COUNT = 16;

struct UpdateEntry {
    Module* module;
    IUpdateModule* update;
};

struct Registry {
    // A created module under its class, a registered one under its interface.
    std::unordered_map<const Engine::Type*, Module*> moduleMaps{DESIGN_MODULE_COUNT};
    // The raw pointers in moduleMaps and updateModules point at objects owned here, so they are
    // valid only while this list holds the module.
    std::list<std::shared_ptr<Module>> modules;  // owns them, descending priority
    std::list<UpdateEntry> updateModules;
    std::vector<IUpdateModule*> updateExecuteList;  // the storage of Detail::executeList
    std::uint64_t generation = 0;
    // Interface -> implementation class, so the name is composed and looked
    // up once per interface, not on every request.
    std::unordered_map<const Engine::Type*, const Engine::Type*> implementations;

    Registry() { updateExecuteList.reserve(DESIGN_MODULE_COUNT); }
};

[[gnu::always_inline]] inline Registry& State() {
    static Registry& registry = *new Registry();  // leaked on purpose: ProcessState.h
    return registry;
}

void RequireInterface(const Engine::Type& type) {
    if (!type.IsInterface())
        throw FrameworkException(
            Utility::Text::Format("You must get module by interface, but '{0}' is not.", type.FullName()));
}

// Before the first listed module of strictly lower priority: ties keep arrival order.
template <class List, class PriorityOf>
void InsertByPriority(List& list, typename List::value_type entry, int priority, PriorityOf priorityOf) {
    // With listed priorities 10, 5, 0, a new 5 passes the 10 and the old 5 and goes in before the
    // 0.
    auto it = list.begin();
    while (it != list.end() && priorityOf(*it) >= priority) ++it;
    list.insert(it, std::move(entry));
}

void RegisterUpdate(const std::shared_ptr<Module>& module) {
    Registry& r = State();
    // Compares instances, not classes: one object entered under a second interface stops here,
    // while two objects of the same class are both listed.
    for (const auto& listed : r.modules)
        if (listed == module) return;
    int priority = module->Priority();
    // Listed modules are asked for their priority again on each insertion, so a module's Priority
    // must not change once it is listed.
    InsertByPriority(r.modules, module, priority, [](const std::shared_ptr<Module>& m) { return m->Priority(); });
    if (auto* update = dynamic_cast<IUpdateModule*>(module.get())) {
        InsertByPriority(r.updateModules, UpdateEntry{module.get(), update}, priority,
                         [](const UpdateEntry& e) { return e.module->Priority(); });
        Detail::executeList.dirty = true;
    }
    module->OnInit();
}

const Engine::Type& ImplementationOf(const Engine::Type& interfaceType) {
    Registry& r = State();
    auto cached = r.implementations.find(&interfaceType);
    if (cached != r.implementations.end()) return *cached->second;
    // The first character is dropped without a look at what it is: IFsmModule in namespace A.B
    // gives A.B.FsmModule.
    std::string name = Utility::Text::Format("{0}.{1}", interfaceType.Namespace(), interfaceType.Name().substr(1));
    const Engine::Type* type = Engine::TypeRegistry::GetType(name);
    if (!type) type = Utility::Assembly::GetType(name);
    if (!type) throw FrameworkException(Utility::Text::Format("Can not find framework module type '{0}'.", name));
    // Reached only after a successful lookup, so a name that was not found is searched for again
    // on the next request.
    r.implementations.emplace(&interfaceType, type);
    return *type;
}

Module* CreateModule(const Engine::Type& moduleType) {
    std::shared_ptr<Module> module = moduleType.Create<Module>();
    if (!module) throw FrameworkException(Utility::Text::Format("Can not create module '{0}'.", moduleType.FullName()));
    // Must come before RegisterUpdate, which runs OnInit: without the entry, a module asking for
    // itself there would create a second instance.
    State().moduleMaps[&moduleType] = module.get();
    RegisterUpdate(module);
    return module.get();
}

}  // namespace

Module* Detail::GetModule(const Engine::Type& interfaceType) {
    RequireInterface(interfaceType);
    Registry& r = State();
    // An entry under the interface comes from RegisterModule and wins over a module created
    // earlier under its class.
    auto registered = r.moduleMaps.find(&interfaceType);
    if (registered != r.moduleMaps.end()) return registered->second;
    const Engine::Type& moduleType = ImplementationOf(interfaceType);
    auto created = r.moduleMaps.find(&moduleType);
    return created != r.moduleMaps.end() ? created->second : CreateModule(moduleType);
}

Module* Detail::RegisterModule(const Engine::Type& interfaceType, std::shared_ptr<Module> module) {
    RequireInterface(interfaceType);
    if (!module) throw FrameworkException("Module is invalid.");
    Module* raw = module.get();
    // Replaces the map entry alone: a module that was under this interface before stays owned,
    // listed and updated until Shutdown.
    State().moduleMaps[&interfaceType] = raw;
    RegisterUpdate(module);
    return raw;
}

// Constant initialization makes it usable before any dynamic initializer runs and spares its
// readers an initialization check.
constinit Detail::ExecuteList Detail::executeList;

// Off the per-frame path: runs only after the set of updated modules changed.
void Detail::BuildExecuteList() {
    Registry& r = State();
    r.updateExecuteList.clear();
    for (const UpdateEntry& entry : r.updateModules) r.updateExecuteList.push_back(entry.update);
    // The view points into updateExecuteList, so any code that changes that vector must also
    // refresh or reset the view, as Shutdown does.
    executeList = {r.updateExecuteList.data(), r.updateExecuteList.size(), false};
}

void Shutdown() {
    Registry& r = State();
    // The maps are still filled during this loop, so a module can reach the others while it shuts
    // down.
    for (auto it = r.modules.rbegin(); it != r.modules.rend(); ++it) (*it)->Shutdown();
    r.moduleMaps.clear();
    r.updateModules.clear();
    r.updateExecuteList.clear();
    Detail::executeList = {};
    while (!r.modules.empty()) r.modules.pop_back();  // destroyed in shut-down order
    ++r.generation;
    // Follows the module destructors, so that objects they give back to the pool are cleared too.
    MemoryPool::ClearAll();
    Utility::Marshal::FreeCachedHGlobal();
}

std::uint64_t Generation() { return State().generation; }

}  // namespace ModuleSystem
}  // namespace RovuzoVurozarur
