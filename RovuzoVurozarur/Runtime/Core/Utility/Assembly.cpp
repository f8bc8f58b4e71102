/*
 * Answers type queries from a list of module names taken on first use and a cache of types already
 * found. GetType tries the name as given, then qualified with each module in turn, and the first
 * hit ends the search.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/Assembly.h"

#include <unordered_map>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur::Utility::Assembly {
namespace {

struct State {
    std::vector<std::string> assemblies = Engine::TypeRegistry::Modules();
    std::unordered_map<std::string, const Engine::Type*> cachedTypes;
};

State& Snapshot() {
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

}  // namespace

const std::vector<std::string>& GetAssemblies() { return Snapshot().assemblies; }

std::vector<const Engine::Type*> GetTypes() {
    std::vector<const Engine::Type*> results;
    GetTypes(results);
    return results;
}

void GetTypes(std::vector<const Engine::Type*>& results) {
    results.clear();
    for (const std::string& module : Snapshot().assemblies) {
        // Only the module names are frozen; the types in each are asked for on every call.
        std::vector<const Engine::Type*> types = Engine::TypeRegistry::TypesInModule(module);
        results.insert(results.end(), types.begin(), types.end());
    }
}

const Engine::Type* GetType(std::string_view typeName) {
    if (typeName.empty()) throw FrameworkException("Type name is invalid.");
    State& state = Snapshot();
    std::string name(typeName);
    // The key is the name as the caller wrote it, so a plain and a qualified name of one type take
    // two entries.
    auto cached = state.cachedTypes.find(name);
    if (cached != state.cachedTypes.end()) return cached->second;
    const Engine::Type* type = Engine::TypeRegistry::GetType(name);
    // For name A.B and module M this asks for "A.B, M". If two modules hold the name, the one
    // earlier in the snapshot wins.
    for (size_t i = 0; !type && i < state.assemblies.size(); ++i)
        type = Engine::TypeRegistry::GetType(Text::Format("{0}, {1}", name, state.assemblies[i]));
    if (type) state.cachedTypes.emplace(std::move(name), type);
    return type;
}

}  // namespace RovuzoVurozarur::Utility::Assembly
