#pragma once
// IAudioModule: sound for the launcher and the game logic, in four fixed
// categories (sound effects, interface sounds, music, voice), each a small
// set of channels routed to the category's group of the audio mixer. Served
// by AudioModule (ModuleSystem::GetModule<IAudioModule>()).
//
// Volumes are 0.0001 to 1 and reach the mixer as 20 x log10(volume) dB, so 1
// is 0 dB and the floor -80 dB. The music, sound and interface-sound volumes
// and enables, and the vibration switch, are kept in the preferences under
// "Setting.<Name>Volume" and "Setting.<Name>Muted"; the "Muted" keys hold
// the enable flag (1 = on). Voice and the master volume are not stored.
//
// Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Bundles/AssetHandle.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/AudioGroupConfig.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/AudioType.h"

namespace Engine {
class AudioMixer;
}

namespace RovuzoVurozarur {

class AudioAgent;

// Clip path -> the loaded handle the pool keeps.
using AudioClipPoolMap = std::map<std::string, std::shared_ptr<Engine::Bundles::AssetHandle>>;

class IAudioModule {
public:
    virtual ~IAudioModule() = default;

    virtual float Volume() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual bool Enable() const = 0;
    virtual void SetEnable(bool enable) = 0;
    virtual float MusicVolume() const = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float SoundVolume() const = 0;
    virtual void SetSoundVolume(float volume) = 0;
    virtual float UISoundVolume() const = 0;
    virtual void SetUISoundVolume(float volume) = 0;
    virtual float VoiceVolume() const = 0;
    virtual void SetVoiceVolume(float volume) = 0;
    virtual bool MusicEnable() const = 0;
    virtual void SetMusicEnable(bool enable) = 0;
    virtual bool VibrateEnable() const = 0;
    virtual void SetVibrateEnable(bool enable) = 0;
    virtual bool SoundEnable() const = 0;
    virtual void SetSoundEnable(bool enable) = 0;
    virtual bool UISoundEnable() const = 0;
    virtual void SetUISoundEnable(bool enable) = 0;
    virtual bool VoiceEnable() const = 0;
    virtual void SetVoiceEnable(bool enable) = 0;
    virtual const std::shared_ptr<Engine::AudioMixer>& AudioMixer() const = 0;
    virtual Engine::Handle<Engine::GameObject> InstanceRoot() const = 0;
    virtual AudioClipPoolMap& AudioClipPool() = 0;
    virtual void SetAudioClipPool(AudioClipPoolMap pool) = 0;

    // Builds the categories from the configs (FrameworkException
    // "AudioGroupConfig[] is invalid." without them).
    virtual void Initialize(const std::optional<std::vector<AudioGroupConfig>>& audioGroupConfigs,
                            Engine::Handle<Engine::GameObject> instanceRoot = nullptr,
                            std::shared_ptr<Engine::AudioMixer> audioMixer = nullptr) = 0;
    // Empties the clip pool and builds every category and channel anew.
    virtual void Restart() = 0;
    // The channel that plays the clip, or none (a disabled category, no channel).
    virtual AudioAgent* Play(AudioType type, const std::string& path, bool bLoop = false, float volume = 1.0f,
                             bool bAsync = false, bool bInPool = false) = 0;
    virtual void Stop(AudioType type, bool fadeout) = 0;
    virtual void StopAll(bool fadeout) = 0;
    virtual void PutInAudioPool(const std::vector<std::string>& paths) = 0;
    virtual void RemoveClipFromPool(const std::vector<std::string>& paths) = 0;
    virtual void CleanSoundPool() = 0;
};

}  // namespace RovuzoVurozarur
