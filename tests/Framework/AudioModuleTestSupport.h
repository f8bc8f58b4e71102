#pragma once
// What the audio module tests share: the resource module over the packed
// sample content (clips "Theme", about 1 s, and "Pop", a short one), the
// boot scene's audio settings and mixer written to the scratch built-in
// resources (Sound has two channels, the other categories one), the sound
// output on SDL's dummy driver, and frames that hand the modules the scaled
// frame time the way the root component does.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "ResourceTestSupport.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioData.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioModule.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

namespace AudioTesting {

using namespace ResourceTesting;

class AudioModuleTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        ASSERT_TRUE(Engine::AudioDevice::Open("dummy"));
        Engine::AudioListener::SetVolume(1.0f);
        std::filesystem::copy_file(fs::path(SHELL_SOURCE_DIR) / "app" / "Resources" / "AudioMixer.json",
                                   root / "resources" / "AudioMixer.json");
        WriteText(root / "resources" / "Settings" / "AudioSetting.json", R"({"audioGroupConfigs": [
            {"name": "Sound", "AudioType": 0, "agentHelperCount": 2},
            {"name": "UISound", "AudioType": 1, "agentHelperCount": 1},
            {"name": "Music", "AudioType": 2, "agentHelperCount": 1},
            {"name": "Voice", "AudioType": 3, "agentHelperCount": 1}]})");
        nlohmann::json settings = {
            {"name", "Settings"},
            {"components",
             {{{"type", "RovuzoVurozarur.Settings"}, {"fields", {{"audioSetting", "Settings/AudioSetting"}}}}}}};
        Engine::Instantiate(Engine::ObjectTemplate(settings, "settings"));
        OfflineModule();
        audio = dynamic_cast<AudioModule*>(ModuleSystem::GetModule<IAudioModule>());
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override {
        ModuleSystem::Shutdown();
        Engine::Time::SetTimeScale(1.0f);
        Engine::AudioDevice::Close();
        Engine::AudioListener::SetVolume(1.0f);
        ResourceTest::TearDown();
    }

    // One frame as the root component runs it: the modules get the scaled time.
    static void ScaledFrame(float dt = kFrame) {
        Engine::Application::StepFrame(dt);
        ModuleSystem::Update(Engine::Time::DeltaTime(), Engine::Time::UnscaledDeltaTime());
    }
    float Parameter(const char* name) const {
        float decibels = NAN;
        EXPECT_TRUE(audio->AudioMixer()->GetFloat(name, decibels)) << name;
        return decibels;
    }
    // The preferences as the next start reads them: the store reopened from its file.
    void ReopenPrefs() {
        const fs::path file = Engine::Prefs::File();
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(file);
    }
    std::string ClipName(const AudioAgent* agent) const {
        auto source = agent->AudioResource();
        return source && source->Clip() ? source->Clip()->Name() : std::string();
    }

    AudioModule* audio = nullptr;
};

}  // namespace AudioTesting
