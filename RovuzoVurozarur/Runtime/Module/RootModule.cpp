/*
 * Connects the framework to one scene component: Start installs the configured helpers and pushes
 * the stored settings to the engine, and the later engine steps refresh the frame clock, with
 * Update also running the modules. The public setters write a field and its engine value together,
 * so the two agree after a call. Teardown runs through OnDestroy, which Shutdown brings about by
 * destroying the scene object.
 */
#include "RovuzoVurozarur/Runtime/Module/RootModule.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "Engine/App/Application.h"
#include "Engine/Core/Exception.h"
#include "Engine/Device/Screen.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/GameTime/GameTime.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Assembly.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Extension/Json/Json.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/IObjectPoolModule.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(RootModule, Engine::Behaviour);

Engine::Handle<RootModule> RootModule::_instance;

namespace {

// How a helper kind reports a class it cannot use: the log helper cannot log
// its own failure, so it throws; the others log at Error and are skipped.
struct HelperFailures {
    // Both messages are templates whose {0} becomes the configured class name.
    std::string_view notFound;
    std::string_view notCreated;
    bool raise;
};

constexpr HelperFailures TextHelperFailures{"Can not find text helper type '{0}'.",
                                            "Can not create text helper instance '{0}'.", false};
constexpr HelperFailures LogHelperFailures{"Can not find log helper type '{0}'.",
                                           "Can not create log helper instance '{0}'.", true};
constexpr HelperFailures JsonHelperFailures{"Can not find JSON helper type '{0}'.",
                                            "Can not create JSON helper instance '{0}'.", false};

// With raise set, control does not come back, so the null returns that follow the calls in
// CreateHelper serve only the logged kinds.
void Report(std::string_view message, const std::string& typeName, bool raise) {
    if (raise) throw FrameworkException(Utility::Text::Format(message, typeName));
    Log::Error(message, typeName);
}

// A new instance of the named class as a Helper; none (reported) when the
// class is unknown or cannot be created. A class that is not a Helper fails
// like a cast would, whatever the kind.
template <class Helper>
std::shared_ptr<Helper> CreateHelper(const std::string& typeName, const HelperFailures& failures) {
    const Engine::Type* type = Utility::Assembly::GetType(typeName);
    if (!type) {
        Report(failures.notFound, typeName, failures.raise);
        return nullptr;
    }
    void* instance = type->CreateInstance();
    if (!instance) {
        Report(failures.notCreated, typeName, failures.raise);
        return nullptr;
    }
    // With several base classes the Helper part may sit at another address than the instance.
    // UpCast gives that address; a static_cast straight from the instance's void pointer would not
    // adjust it.
    void* helper = type->UpCast(instance, Engine::TypeOf<Helper>());
    if (!helper) {
        // Nothing owns the instance yet, so it has to be destroyed by hand before the throw or it
        // would leak.
        type->DestroyInstance(instance);
        throw Engine::Exception(Utility::Text::Format("Unable to cast object of type '{0}' to type '{1}'.",
                                                      type->FullName(), Engine::TypeOf<Helper>().FullName()));
    }
    // Ownership passes to the shared pointer, which deletes through a Helper pointer; a helper
    // interface therefore needs a virtual destructor.
    return std::shared_ptr<Helper>(static_cast<Helper*>(helper));
}

template <class Helper, class Install>
void InstallHelper(const std::string& typeName, const HelperFailures& failures, Install install) {
    if (typeName.empty()) return;
    // install runs only with a real helper, so a reported failure leaves the helper that was set
    // before in place.
    if (std::shared_ptr<Helper> helper = CreateHelper<Helper>(typeName, failures)) install(std::move(helper));
}

}  // namespace

Engine::Handle<RootModule> RootModule::Instance() {
    // A search that finds nothing leaves the cache empty, so the next call searches again.
    if (!_instance) _instance = Utility::Loop::FindObjectOfType<RootModule>();
    return _instance;
}

void RootModule::SetFrameRate(int framesPerSecond) {
    frameRate = framesPerSecond;
    Engine::Application::SetTargetFrameRate(framesPerSecond);
}

void RootModule::SetGameSpeed(float speed) {
    // The clamped value is both stored and sent: -2 gives 0 in the field and in the time scale,
    // which counts as paused.
    gameSpeed = speed < 0 ? 0 : speed;
    Engine::Time::SetTimeScale(gameSpeed);
}

// The tolerance absorbs float rounding: 1.005 counts as normal, 1.02 does not.
bool RootModule::IsNormalGameSpeed() const { return std::fabs(gameSpeed - 1) < 0.01f; }

void RootModule::SetRunInBackground(bool run) {
    runInBackground = run;
    Engine::Application::SetRunInBackground(run);
}

void RootModule::SetNeverSleep(bool never) {
    neverSleep = never;
    Engine::Application::SetSleepTimeout(never ? Engine::SleepTimeout::NeverSleep
                                               : Engine::SleepTimeout::SystemSetting);
}

void RootModule::PauseGame() {
    // A second pause must not overwrite the remembered speed. Pausing at speed 2 stores 2; without
    // this check another call would store 0 and ResumeGame would stay at 0.
    if (IsGamePaused()) return;
    _gameSpeedBeforePause = gameSpeed;
    gameSpeed = 0;
    Engine::Time::SetTimeScale(0);
}

void RootModule::ResumeGame() {
    if (IsGamePaused()) SetGameSpeed(_gameSpeedBeforePause);
}

void RootModule::ResetNormalGameSpeed() {
    // A paused game is 1 away from normal, so it passes this check and the reset also ends the
    // pause. A speed of 1.005 is left as it is.
    if (IsNormalGameSpeed()) return;
    gameSpeed = 1;
    Engine::Time::SetTimeScale(1);
}

void RootModule::Shutdown() { Engine::Destroy(Engine::Handle<Engine::GameObject>(&gameObject())); }

void RootModule::SerializeFields(Engine::FieldSerializer& fields) {
    // The strings are the names the values are stored under, so they must keep matching the scene
    // data even if a member is renamed.
    fields.Field("editorLanguage", editorLanguage);
    fields.Field("textHelperTypeName", textHelperTypeName);
    fields.Field("logHelperTypeName", logHelperTypeName);
    fields.Field("jsonHelperTypeName", jsonHelperTypeName);
    fields.Field("frameRate", frameRate);
    fields.Field("gameSpeed", gameSpeed);
    fields.Field("runInBackground", runInBackground);
    fields.Field("neverSleep", neverSleep);
}

void RootModule::Start() {
    // Set before anything else, so code that asks for Instance() during the rest of the start gets
    // this component without a scene search.
    _instance = Engine::Handle<RootModule>(this);
    InstallHelpers();

    float dpi = Engine::Screen::Dpi();
    // A reading of zero or below falls back to the default, so the converter gets a positive
    // density.
    Utility::Converter::SetScreenDpi(dpi > 0 ? dpi : static_cast<float>(DEFAULT_DPI));

    Engine::Application::SetTargetFrameRate(frameRate);
    Engine::Time::SetTimeScale(gameSpeed);  // a negative scene value stays in the field, as the scene set it
    Engine::Application::SetRunInBackground(runInBackground);
    SetNeverSleep(neverSleep);

    Engine::Application::AddLowMemoryListener(LowMemoryListener());
    GameTime::StartFrame();
}

void RootModule::InstallHelpers() const {
    InstallHelper<Utility::Text::ITextHelper>(textHelperTypeName, TextHelperFailures, Utility::Text::SetTextHelper);
    // A throw here skips the JSON helper below and the rest of Start.
    InstallHelper<FrameworkLog::ILogHelper>(logHelperTypeName, LogHelperFailures, FrameworkLog::SetLogHelper);
    InstallHelper<Utility::Json::IJsonHelper>(jsonHelperTypeName, JsonHelperFailures, Utility::Json::SetJsonHelper);
}

void RootModule::Update() {
    // The clock must move first, because the two times passed to the modules are read from it.
    GameTime::StartFrame();
    ModuleSystem::Update(GameTime::deltaTime, GameTime::unscaledDeltaTime);
}

void RootModule::FixedUpdate() { GameTime::StartFrame(); }

void RootModule::LateUpdate() { GameTime::StartFrame(); }

void RootModule::OnApplicationQuit() {
    // LowMemoryListener() builds a new delegate on each call, so removal relies on delegates for
    // the same object and method comparing equal.
    Engine::Application::RemoveLowMemoryListener(LowMemoryListener());
    StopAllRoutines();
}

void RootModule::OnDestroy() {
    // Unsubscribing comes before the shutdown, so a late signal cannot make OnLowMemory ask for
    // modules that are already shut down.
    Engine::Application::RemoveLowMemoryListener(LowMemoryListener());
    ModuleSystem::Shutdown();
}

void RootModule::OnLowMemory() {
    // Pools go first so that assets used only by idle pooled objects can already be free when the
    // resource module unloads.
    ModuleSystem::GetModule<IObjectPoolModule>()->ReleaseAllUnused();
    ModuleSystem::GetModule<IResourceModule>()->OnLowMemory();
}

}  // namespace RovuzoVurozarur
