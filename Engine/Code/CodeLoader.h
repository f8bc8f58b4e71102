#pragma once
// Loads game-logic code modules delivered as data: shared objects built
// against the shell runtime (see tools/sign for how they are built and signed).
//
// A module is loaded only from bytes whose Ed25519 signature verifies with the
// trusted public key of the app's settings; anything else is refused before a
// single byte of it is mapped. The verified bytes go to a sealed anonymous
// memory file that the system loader maps, so what runs is exactly what was
// verified and no file path that someone else could choose is involved.
// While the module's static initialisers run, its self-registering types are
// entered in the type registry under the module's name.
//
// Modules stay loaded for the life of the process: their types and members
// live in the registry and may be referenced from anywhere.
//
// Thread safety: loads are serialised and may come from any thread (the boot
// loads on the main thread). A module's static initialisers run on the
// loading thread.
#include <cstdint>
#include <span>
#include <string_view>

#include "Engine/Code/CodeLoadException.h"
#include "Engine/Code/CodeModule.h"

namespace Engine::Code {

class CodeLoader {
public:
    // Verifies and loads one module. Throws CodeLoadException when refused
    // or when the system loader fails; nothing of the module has run then.
    static CodeModule Load(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature,
                           std::string_view publicKeyPem);

    // Every code module in the process in load order: the shell runtime
    // first, then the modules loaded since.
    static CodeModuleList LoadedModules();
};

}  // namespace Engine::Code
