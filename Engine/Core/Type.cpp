/*
 * Holds the process-wide table of runtime types and answers questions about their inheritance.
 * Ensure creates a Type the first time a type_info is seen, Register fills in its kind, bases and
 * factory, and AddMember appends to it. Lookups by name see registered types only, while Find also
 * returns those merely ensured. LoadingModuleScope sets the module name stamped on types
 * meanwhile. The registry functions lock the shared state; the Type methods walk the bases without
 * locking.
 */
#include "Engine/Core/Type.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include "Engine/Core/Ascii.h"

namespace Engine {
namespace {

struct RegistryState {
    // Recursive, so a thread already holding it can enter another registry function without
    // deadlock.
    std::recursive_mutex mutex;
    std::deque<Type*> all;  // owned, never freed: types outlive every user
    std::unordered_map<std::type_index, Type*> byInfo;
    std::vector<std::string> modules{TypeRegistry::RuntimeModuleName()};
    std::string loading = TypeRegistry::RuntimeModuleName();
};

RegistryState& State() {
    static RegistryState* state = new RegistryState();  // leaked: used by static destructors
    return *state;
}

// "A.B<C.D>" splits into namespace "A" and name "B<C.D>", because the dot inside the angle
// brackets is at depth 1. A name without an outer dot gets an empty namespace.
void SplitName(const std::string& fullName, std::string& ns, std::string& name) {
    // The namespace ends at the last '.' outside template arguments.
    int depth = 0;
    size_t split = std::string::npos;
    for (size_t i = 0; i < fullName.size(); ++i) {
        if (fullName[i] == '<') ++depth;
        if (fullName[i] == '>') --depth;
        if (depth == 0 && fullName[i] == '.') split = i;
    }
    if (split == std::string::npos) {
        ns.clear();
        name = fullName;
    } else {
        ns = fullName.substr(0, split);
        name = fullName.substr(split + 1);
    }
}

}  // namespace

// The first base that is not an interface, in the order the bases were registered, or null when
// there is none.
const Type* Type::BaseType() const {
    for (const Base& base : _bases)
        if (!base.BaseType->IsInterface()) return base.BaseType;
    return nullptr;
}

std::vector<const Type*> Type::GetInterfaces() const {
    std::vector<const Type*> result;
    // This list is both the queue and the record of visited types, so an interface reached by two
    // paths is reported once. Classes are queued too, though not reported, which brings in the
    // interfaces of base classes.
    std::vector<const Type*> pending{this};
    // The loop goes by index because push_back may reallocate the list and would invalidate
    // iterators.
    for (size_t i = 0; i < pending.size(); ++i) {  // breadth first: nearest first
        for (const Base& base : pending[i]->_bases) {
            const Type* t = base.BaseType;
            bool seen = false;
            for (const Type* r : pending) seen = seen || r == t;
            if (seen) continue;
            pending.push_back(t);
            if (t->IsInterface()) result.push_back(t);
        }
    }
    return result;
}

// A type is assignable to itself, and otherwise to whatever one of its bases is assignable to,
// class or interface.
bool Type::IsAssignableTo(const Type& other) const {
    if (this == &other) return true;
    for (const Base& base : _bases)
        if (base.BaseType->IsAssignableTo(other)) return true;
    return false;
}

void* Type::UpCast(void* object, const Type& target) const {
    if (!object) return nullptr;
    if (this == &target) return object;
    // Each step converts the pointer with that base's own UpCast, since under multiple inheritance
    // a base part can lie at another address. The search is depth first, and the first path to the
    // target wins.
    for (const Base& base : _bases)
        if (void* found = base.BaseType->UpCast(base.UpCast(object), target)) return found;
    return nullptr;
}

const Member* Type::FindMember(const std::string& name) const {
    for (const Member& m : _members)
        if (m.Name == name) return &m;
    return nullptr;
}

// An existing entry is returned unchanged, so kindIfNew matters just for a type not seen before.
Type& TypeRegistry::Ensure(const std::type_info& info, TypeKind kindIfNew) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.byInfo.find(std::type_index(info));
    if (it != s.byInfo.end()) return *it->second;
    Type* type = new Type();
    type->_info = &info;
    type->_kind = kindIfNew;
    type->_fullName = DottedName(info);
    SplitName(type->_fullName, type->_namespace, type->_name);
    type->_module = s.loading;
    s.all.push_back(type);
    s.byInfo.emplace(std::type_index(info), type);
    return *type;
}

const Type* TypeRegistry::Find(const std::type_info& info) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.byInfo.find(std::type_index(info));
    return it == s.byInfo.end() ? nullptr : it->second;
}

// Overwrites what Ensure guessed, including the module, which becomes the one loading now. Members
// are left alone. An override changes the name but not the type_info key, so Find still reaches
// the type.
void TypeRegistry::Register(Type& type, TypeKind kind, std::vector<Type::Base> bases, std::function<void*()> factory,
                            void (*destroy)(void*), const std::string& fullNameOverride) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    type._kind = kind;
    type._bases = std::move(bases);
    type._factory = std::move(factory);
    type._destroy = destroy;
    type._module = s.loading;
    type._registered = true;
    if (!fullNameOverride.empty()) {
        type._fullName = fullNameOverride;
        SplitName(type._fullName, type._namespace, type._name);
    }
}

void TypeRegistry::AddMember(Type& type, Member member) {
    std::lock_guard lock(State().mutex);
    type._members.push_back(std::move(member));
}

// Scans in creation order, so the earliest registered match wins when names repeat.
const Type* TypeRegistry::FindInModule(const std::string& module, const std::string& fullName) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    for (const Type* t : s.all)
        if (t->_registered && t->_module == module && t->_fullName == fullName) return t;
    return nullptr;
}

const Type* TypeRegistry::FindAnywhere(const std::string& fullName) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    for (const Type* t : s.all)
        if (t->_registered && t->_fullName == fullName) return t;
    return nullptr;
}

// "A.B, M" looks for "A.B" in module "M"; a name without a comma is looked for in the runtime
// module.
const Type* TypeRegistry::GetType(const std::string& name) {
    size_t comma = name.find(',');
    if (comma == std::string::npos) return FindInModule(RuntimeModuleName(), name);
    const std::string_view text = name;
    return FindInModule(std::string(Ascii::Trim(text.substr(comma + 1), " ")),
                        std::string(Ascii::Trim(text.substr(0, comma), " ")));
}

std::vector<std::string> TypeRegistry::Modules() {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    return s.modules;
}

std::vector<const Type*> TypeRegistry::TypesInModule(const std::string& module) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<const Type*> result;
    for (const Type* t : s.all)
        if (t->_registered && t->_module == module) result.push_back(t);
    return result;
}

TypeRegistry::LoadingModuleScope::LoadingModuleScope(std::string module) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    _previous = s.loading;
    // The name is copied here and into the list before the last statement moves it away.
    _module = module;
    bool known = false;
    for (const std::string& m : s.modules) known = known || m == module;
    if (!known) s.modules.push_back(module);
    // Remembers whether this scope introduced the module, so Withdraw leaves a name that was
    // listed before.
    _added = !known;
    s.loading = std::move(module);
}

// Takes the name off the module list only; types already stamped with it keep it. A second call
// does nothing.
void TypeRegistry::LoadingModuleScope::Withdraw() {
    if (!_added) return;
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.modules, _module);
    _added = false;
}

// Restores the name saved at construction, so nested scopes must end in reverse order.
TypeRegistry::LoadingModuleScope::~LoadingModuleScope() {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    s.loading = _previous;
}

}  // namespace Engine
