#pragma once
// RootModule: the boot scene's component that drives the framework. No code
// creates it; its values are set in the scene.
//
// When it starts it becomes Instance(), installs the text, log and JSON
// helpers named by its *HelperTypeName fields (by full class name; an empty
// name keeps the helper in place), records the screen density (96 when the
// device reports none), applies the frame rate, game speed, run-in-background
// and never-sleep settings, subscribes to the platform's low-memory signal
// and starts the frame clock (GameTime). A text or JSON helper that cannot be
// found or created is logged at Error and the start goes on without it; such
// a log helper throws FrameworkException, which ends the start there.
//
// Every frame it advances the frame clock and updates the modules
// (ModuleSystem::Update with the scaled and the unscaled frame time); the
// fixed steps and the late-update step, the frame's last component step,
// only advance the clock. On low memory every object pool releases its
// unused objects, then the resource module unloads its unused assets; both
// modules are created if nothing had asked for them yet. At application
// quit it unsubscribes from the low-memory signal and stops its routines;
// when it is destroyed it unsubscribes too (the signal must never reach a
// destroyed component) and shuts the module system down.
//
// Game speed: running (> 0) or paused (0). PauseGame remembers the speed and
// ResumeGame restores it; setting GameSpeed to 0 pauses without remembering.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "Engine/Core/Delegate.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Core/Language.h"

namespace RovuzoVurozarur {

class RootModule final : public Engine::Behaviour {
public:
    static constexpr std::int32_t DEFAULT_DPI = 96;

    // The component that started last while its object exists; otherwise the
    // first one a scene search finds, cached. None when the scene has none.
    static Engine::Handle<RootModule> Instance();

    // The language the settings force; Unspecified: the system language.
    Language EditorLanguage() const { return editorLanguage; }
    void SetEditorLanguage(Language language) { editorLanguage = language; }

    int FrameRate() const { return frameRate; }
    // Also the engine's target frame rate.
    void SetFrameRate(int framesPerSecond);

    float GameSpeed() const { return gameSpeed; }
    // Negative speeds become 0; also the engine's time scale.
    void SetGameSpeed(float speed);
    bool IsGamePaused() const { return gameSpeed <= 0; }
    // Within 0.01 of 1.
    bool IsNormalGameSpeed() const;

    bool RunInBackground() const { return runInBackground; }
    void SetRunInBackground(bool run);

    bool NeverSleep() const { return neverSleep; }
    // The screen never sleeps (true) or follows the system setting (false).
    void SetNeverSleep(bool never);

    // Running: remembers the speed and stops the game clock. Paused: nothing.
    void PauseGame();
    // Paused: back to the speed PauseGame remembered. Running: nothing.
    void ResumeGame();
    // Back to speed 1 unless the speed is already normal.
    void ResetNormalGameSpeed();
    // Destroys the root's scene object, which shuts the module system down.
    void Shutdown();

    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void InstallHelpers() const;
    void OnLowMemory();
    Engine::Delegate<void()> LowMemoryListener() { return {this, &RootModule::OnLowMemory}; }

    static Engine::Handle<RootModule> _instance;

    float _gameSpeedBeforePause = 1;
    Language editorLanguage = Language::Unspecified;
    std::string textHelperTypeName = "RovuzoVurozarur.DefaultTextHelper";
    std::string logHelperTypeName = "RovuzoVurozarur.DefaultLogHelper";
    std::string jsonHelperTypeName = "RovuzoVurozarur.DefaultJsonHelper";
    int frameRate = 120;
    float gameSpeed = 1;
    bool runInBackground = true;
    bool neverSleep = true;
};

}  // namespace RovuzoVurozarur
