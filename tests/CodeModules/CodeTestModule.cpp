// A module whose entry points go wrong on purpose, and whose static
// initialiser announces itself so that tests can tell whether it ran.
#include <any>
#include <span>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"

namespace CodeTest {

// Has an instance method called Entrance, which is not a static entry.
class NoEntry {};

// Its static Entrance throws.
class Thrower {};

}  // namespace CodeTest

namespace {

const bool announced = [] {
    Engine::Console::Info("CodeTestModule: static initialiser ran");
    return true;
}();

}  // namespace

ENGINE_REGISTER_CLASS(CodeTest::NoEntry);
ENGINE_REGISTER_MEMBER(CodeTest::NoEntry, [] {
    Engine::Member entrance;
    entrance.Name = "Entrance";
    entrance.IsStatic = false;
    entrance.Invoke = [](void*, std::span<std::any>) -> std::any { return {}; };
    return entrance;
});

ENGINE_REGISTER_CLASS(CodeTest::Thrower);
ENGINE_REGISTER_MEMBER(CodeTest::Thrower, [] {
    Engine::Member entrance;
    entrance.Name = "Entrance";
    entrance.Invoke = [](void*, std::span<std::any>) -> std::any {
        throw Engine::InvalidOperationException("the game logic failed on purpose");
    };
    return entrance;
});
