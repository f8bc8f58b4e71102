#pragma once
// AudioModule: the IAudioModule of the framework (priority 0, updated every
// frame with the scaled frame time, so fade-outs stand still while the time
// scale is 0).
//
// OnInit builds the categories from the boot scene's audio settings, under a
// new "[AudioModule Instances]" object kept across scene loads, with the
// built-in mixer resource "AudioMixer" (groups Master/<type>, parameters
// "<type>Volume" in dB). Initialisation leaves the mixer parameters as they
// are; the volume and enable setters set them. Shutdown stops every channel
// at once and releases the clip pool.
//
// Main thread only.
#include <array>
#include <memory>

#include "RovuzoVurozarur/Runtime/Core/IUpdateModule.h"
#include "RovuzoVurozarur/Runtime/Core/Module.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioCategory.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/IAudioModule.h"

namespace RovuzoVurozarur {

class IResourceModule;

class AudioModule final : public Module, public IAudioModule, public IUpdateModule {
public:
    static constexpr const char* MUSIC_VOLUME_NAME = "MusicVolume";
    static constexpr const char* UI_SOUND_VOLUME_NAME = "UISoundVolume";
    static constexpr const char* VOICE_VOLUME_NAME = "VoiceVolume";

    int Priority() const override { return 0; }
    void OnInit() override;
    void Shutdown() override;
    void Update(float elapseSeconds, float realElapseSeconds) override;

    float Volume() const override { return _volume; }
    void SetVolume(float volume) override;
    bool Enable() const override { return _enable; }
    void SetEnable(bool enable) override;
    float MusicVolume() const override { return VolumeOf(AudioType::Music); }
    void SetMusicVolume(float volume) override;
    float SoundVolume() const override { return VolumeOf(AudioType::Sound); }
    void SetSoundVolume(float volume) override;
    float UISoundVolume() const override { return VolumeOf(AudioType::UISound); }
    void SetUISoundVolume(float volume) override;
    float VoiceVolume() const override { return VolumeOf(AudioType::Voice); }
    void SetVoiceVolume(float volume) override;
    bool MusicEnable() const override { return CategoryEnabled(AudioType::Music); }
    void SetMusicEnable(bool enable) override;
    bool VibrateEnable() const override { return _vibrateEnable; }
    void SetVibrateEnable(bool enable) override;
    bool SoundEnable() const override { return CategoryEnabled(AudioType::Sound); }
    void SetSoundEnable(bool enable) override;
    bool UISoundEnable() const override { return CategoryEnabled(AudioType::UISound); }
    void SetUISoundEnable(bool enable) override;
    bool VoiceEnable() const override { return CategoryEnabled(AudioType::Voice); }
    void SetVoiceEnable(bool enable) override;
    const std::shared_ptr<Engine::AudioMixer>& AudioMixer() const override { return _audioMixer; }
    Engine::Handle<Engine::GameObject> InstanceRoot() const override { return _instanceRoot; }
    AudioClipPoolMap& AudioClipPool() override { return _audioClipPool; }
    void SetAudioClipPool(AudioClipPoolMap pool) override { _audioClipPool = std::move(pool); }

    void Initialize(const std::optional<std::vector<AudioGroupConfig>>& audioGroupConfigs,
                    Engine::Handle<Engine::GameObject> instanceRoot = nullptr,
                    std::shared_ptr<Engine::AudioMixer> audioMixer = nullptr) override;
    void Restart() override;
    AudioAgent* Play(AudioType type, const std::string& path, bool bLoop = false, float volume = 1.0f,
                     bool bAsync = false, bool bInPool = false) override;
    void Stop(AudioType type, bool fadeout) override;
    void StopAll(bool fadeout) override;
    void PutInAudioPool(const std::vector<std::string>& paths) override;
    void RemoveClipFromPool(const std::vector<std::string>& paths) override;
    void CleanSoundPool() override;

    AudioCategory* Category(AudioType type) const;

private:
    float VolumeOf(AudioType type) const { return _categoriesVolume[static_cast<int>(type)]; }
    bool CategoryEnabled(AudioType type) const;
    // Clamps, stores and (when `applyAlways` or the category is on) sets the parameter.
    float StoreVolume(AudioType type, float volume, const char* parameter, bool applyAlways);
    void SetParameter(const char* parameter, float decibels);
    void DestroyChannels();

    std::shared_ptr<Engine::AudioMixer> _audioMixer;
    Engine::Handle<Engine::GameObject> _instanceRoot;
    std::optional<std::vector<AudioGroupConfig>> _audioGroupConfigs;
    float _volume = 1.0f;
    bool _enable = true;
    std::array<std::unique_ptr<AudioCategory>, 4> _audioCategories;
    std::array<float, 4> _categoriesVolume{1, 1, 1, 1};
    AudioClipPoolMap _audioClipPool;
    // Pool loads in flight, kept alive until they complete.
    std::vector<std::shared_ptr<Engine::Bundles::AssetHandle>> _poolLoads;
    bool _vibrateEnable = true;
    IResourceModule* _resourceModule = nullptr;
    // Seen by the pool's pending loads: false once the module shut down.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace RovuzoVurozarur
