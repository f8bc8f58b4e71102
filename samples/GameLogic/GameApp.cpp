#include "GameApp.h"

#include <any>
#include <span>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"

void GameApp::Entrance(const Engine::Code::CodeModuleList& modules) {
    std::string names;
    for (const Engine::Code::CodeModule& module : modules) names += (names.empty() ? "" : ", ") + module.Name();
    Engine::Console::Info("[GameLogic] GameApp.Entrance received " + std::to_string(modules.size()) +
                          " module(s): " + names);
}

ENGINE_REGISTER_CLASS(GameApp);
ENGINE_REGISTER_MEMBER(GameApp, [] {
    Engine::Member entrance;
    entrance.Name = "Entrance";
    entrance.MemberKind = Engine::Member::Kind::Method;
    entrance.Invoke = [](void*, std::span<std::any> arguments) -> std::any {
        const auto* modules = arguments.size() == 1 ? std::any_cast<Engine::Code::CodeModuleList>(&arguments[0])
                                                    : nullptr;
        if (!modules)
            throw Engine::ArgumentException("GameApp.Entrance takes one argument: the list of loaded modules.");
        GameApp::Entrance(*modules);
        return {};
    };
    return entrance;
});
