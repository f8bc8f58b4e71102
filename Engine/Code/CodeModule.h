#pragma once
// A game-logic code module as the rest of the shell sees it: a name and the
// types it registered. The shell runtime itself is a module too, always the
// first one listed. Modules are never unloaded (their types stay in the
// registry for the process's life), so a CodeModule is a plain value.
//
// Thread safety: a value type; lookups go to the thread-safe type registry.
#include <string>
#include <vector>

#include "Engine/Core/Type.h"

namespace Engine::Code {

class CodeModule {
public:
    explicit CodeModule(std::string name) : _name(std::move(name)) {}

    // The module's own name ("GameLogic"), which its build records.
    const std::string& Name() const { return _name; }
    // Every type the module registered, in registration order.
    std::vector<const Type*> Types() const;
    // The type of that dotted full name in this module only; null when absent.
    const Type* GetType(const std::string& fullName) const;

    bool operator==(const CodeModule&) const = default;

private:
    std::string _name;
};

// Modules in load order, as handed to a game-logic entry.
using CodeModuleList = std::vector<CodeModule>;

}  // namespace Engine::Code
