/*
 * Runs the first boot steps in a fixed order when the component starts. The modules' return values
 * are dropped: the calls are made only to obtain them before the procedures start.
 */
#include "GameScripts/GameEntry.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/IDebuggerModule.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsmModule.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"

ENGINE_REGISTER_COMPONENT(GameEntry, Engine::Behaviour);

void GameEntry::Start() {
    using namespace RovuzoVurozarur;
    // Comes before the main-thread queue is registered, which hooks into this driver.
    ModuleSystem::GetModule<IUpdateDriver>();
    DadodeZOZ::Core::SDKUtil::MainThreadTask::EnsureRegistered(
        DadodeZOZ::Core::SDKUtil::MainThreadTask::GameEntrySource);
    ModuleSystem::GetModule<IResourceModule>();
    ModuleSystem::GetModule<IDebuggerModule>();
    ModuleSystem::GetModule<IFsmModule>();
    // Without settings no procedure starts and only the error is logged; the object is still kept
    // across scene loads.
    if (std::shared_ptr<ProcedureSetting> procedures = Settings::ProcedureSetting())
        Engine::Forget(procedures->StartProcedure());
    else
        Log::Error("GameEntry: the boot scene has no procedure settings");
    Engine::DontDestroyOnLoad(Engine::Handle<Engine::GameObject>(&gameObject()));
}
