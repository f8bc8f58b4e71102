/*
 * Receives the loaded game-logic modules, logs their names and then counts this run in the
 * player's save. The boot reaches Entrance through the registered member, which unpacks the
 * untyped argument before calling the typed method.
 */
#include "GameApp.h"

#include <any>
#include <span>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "SampleProgress.h"

namespace {

// Registers the sample's section and completes the storage's initialisation,
// so the profile saves from now on; the run count read back shows the record
// of the previous run.
void StartSave() {
    using DadodeZOZ::Core::SDK;
    using DadodeZOZ::Core::Singleton;
    // HasInstance comes first so that Instance is not called without an SDK. With no storage the
    // entry still completes, only without a run count.
    if (!Singleton<SDK>::HasInstance() || !Singleton<SDK>::Instance().CanResolve<DadodeZOZ::Save::IStorage>()) return;
    auto storage = Singleton<SDK>::Instance().Resolve<DadodeZOZ::Save::IStorage>();
    auto progress = std::make_shared<SampleProgress>();
    storage->InitializeStorage({progress}, true);
    // Fetched again so that the count comes from the section the storage holds.
    progress = storage->Get<SampleProgress>();
    Engine::Console::Info("[GameLogic] save read back: " + std::to_string(progress->Runs()) + " earlier run(s)");
    progress->SetRuns(progress->Runs() + 1);  // saved within a frame
}

}  // namespace

void GameApp::Entrance(const Engine::Code::CodeModuleList& modules) {
    std::string names;
    // The separator is skipped for the first name: modules A and B give "A, B".
    for (const Engine::Code::CodeModule& module : modules) names += (names.empty() ? "" : ", ") + module.Name();
    Engine::Console::Info("[GameLogic] GameApp.Entrance received " + std::to_string(modules.size()) +
                          " module(s): " + names);
    StartSave();
}

ENGINE_REGISTER_CLASS(GameApp);
ENGINE_REGISTER_MEMBER(GameApp, [] {
    Engine::Member entrance;
    entrance.Name = "Entrance";
    entrance.MemberKind = Engine::Member::Kind::Method;
    entrance.Invoke = [](void*, std::span<std::any> arguments) -> std::any {
        // The pointer form of any_cast yields null on another type instead of throwing, so a wrong
        // count and a wrong type end in the same ArgumentException.
        const auto* modules =
            arguments.size() == 1 ? std::any_cast<Engine::Code::CodeModuleList>(&arguments[0]) : nullptr;
        if (!modules)
            throw Engine::ArgumentException("GameApp.Entrance takes one argument: the list of loaded modules.");
        GameApp::Entrance(*modules);
        return {};
    };
    return entrance;
});
