/*
 * Directs play, volume and enable requests to one category per audio type and keeps a pool of
 * preloaded clips. Initialize must succeed before Play, which throws when the type has no
 * category. Volumes are stored here as linear values and reach the mixer as decibels, while the
 * overall volume goes to the listener. Pool loads wait in a list of their own and enter the clip
 * pool only on completion.
 */
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioModule.h"

#include <algorithm>
#include <cmath>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Bundles/OperationStatus.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/Transform.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioData.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IAudioModule);
ENGINE_REGISTER_CLASS(AudioModule, Module, IAudioModule, IUpdateModule);

namespace {

// Floor for category volumes, since the logarithm of 0 is minus infinity; 20 * log10(0.0001) gives
// -80 dB, the same level as kSilence.
constexpr float kMinVolume = 0.0001f;
constexpr float kSilence = -80.0f;

// Linear gain to decibels: 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB.
float Decibels(float volume) { return 20.0f * std::log10(volume); }

}  // namespace

void AudioModule::OnInit() {
    _resourceModule = ModuleSystem::GetModule<IResourceModule>();
    std::optional<std::vector<AudioGroupConfig>> configs;
    // Without a setting the optional stays empty, and Initialize throws.
    if (auto setting = Settings::AudioSetting()) configs = setting->audioGroupConfigs;
    Initialize(configs);
}

void AudioModule::Initialize(const std::optional<std::vector<AudioGroupConfig>>& audioGroupConfigs,
                             Engine::Handle<Engine::GameObject> instanceRoot,
                             std::shared_ptr<Engine::AudioMixer> audioMixer) {
    // A root that is already set wins over the argument, so a later call keeps the same object.
    if (!_instanceRoot) _instanceRoot = instanceRoot;
    if (!audioGroupConfigs) throw FrameworkException("AudioGroupConfig[] is invalid.");
    // Kept so that Restart can rebuild the categories from the same configuration.
    _audioGroupConfigs = audioGroupConfigs;
    if (!_instanceRoot) {
        _instanceRoot = Engine::GameObject::Create("[AudioModule Instances]");
        _instanceRoot->transform().SetLocalScale(Engine::Vector3::One());
        Engine::DontDestroyOnLoad(_instanceRoot);
    }
    // A mixer passed in replaces the current one; otherwise the current one stays, and the
    // built-in resource is loaded only when there is none.
    if (audioMixer) _audioMixer = std::move(audioMixer);
    if (!_audioMixer) _audioMixer = Engine::AudioMixer::Load("AudioMixer");
    for (int i = 0; i < static_cast<int>(AudioType::Max); ++i) {
        const auto type = static_cast<AudioType>(i);
        // The first configuration of a type is used, and later ones of the same type are ignored.
        // A type with none throws, after the categories before it have been built.
        auto config = std::find_if(_audioGroupConfigs->begin(), _audioGroupConfigs->end(),
                                   [type](const AudioGroupConfig& c) { return c.AudioType == type; });
        if (config == _audioGroupConfigs->end())
            throw FrameworkException(std::string("AudioGroupConfig of ") + AudioTypeName(type) + " is invalid.");
        _audioCategories[i] = std::make_unique<AudioCategory>(config->agentHelperCount, _audioMixer, *config);
        _categoriesVolume[i] = config->volume;
        // Music channels keep running while the category is off; SetMusicEnable silences them
        // through the mixer, so turning music on again does not need a new Play.
        if (type == AudioType::Music) _audioCategories[i]->SetStopAgentsOnDisable(false);
    }
}

AudioCategory* AudioModule::Category(AudioType type) const {
    const int index = static_cast<int>(type);
    // Null for a type outside the range and also before Initialize has built the category, so
    // callers test the result.
    return index >= 0 && index < static_cast<int>(AudioType::Max) ? _audioCategories[index].get() : nullptr;
}

bool AudioModule::CategoryEnabled(AudioType type) const {
    AudioCategory* category = Category(type);
    return category && category->Enable();
}

void AudioModule::SetParameter(const char* parameter, float decibels) {
    if (_audioMixer) _audioMixer->SetFloat(parameter, decibels);
}

// The value is stored even when the category is off: a volume of 0 becomes 0.0001 and 1.5 becomes
// 1. Leaving the mixer alone in that case keeps switched-off music at -80 dB, and SetMusicEnable
// applies the stored value later.
float AudioModule::StoreVolume(AudioType type, float volume, const char* parameter, bool applyAlways) {
    volume = std::clamp(volume, kMinVolume, 1.0f);
    _categoriesVolume[static_cast<int>(type)] = volume;
    if (applyAlways || CategoryEnabled(type)) SetParameter(parameter, Decibels(volume));
    return volume;
}

void AudioModule::SetVolume(float volume) {
    _volume = volume;
    Engine::AudioListener::SetVolume(volume);
}

void AudioModule::SetEnable(bool enable) {
    _enable = enable;
    // Disabling silences the listener but leaves _volume untouched, so enabling brings the former
    // level back.
    Engine::AudioListener::SetVolume(enable ? _volume : 0.0f);
}

void AudioModule::SetMusicVolume(float volume) {
    Utility::Prefs::SetFloat("Setting.MusicVolume", StoreVolume(AudioType::Music, volume, MUSIC_VOLUME_NAME, false));
    Utility::Prefs::Save();
}

void AudioModule::SetSoundVolume(float volume) {
    Utility::Prefs::SetFloat("Setting.SoundVolume", StoreVolume(AudioType::Sound, volume, "SoundVolume", false));
    Utility::Prefs::Save();
}

void AudioModule::SetUISoundVolume(float volume) {
    Utility::Prefs::SetFloat("Setting.UISoundVolume",
                             StoreVolume(AudioType::UISound, volume, UI_SOUND_VOLUME_NAME, false));
    Utility::Prefs::Save();
}

// Voice sets the mixer parameter even while its category is off, and its volume is not written to
// the preferences.
void AudioModule::SetVoiceVolume(float volume) { StoreVolume(AudioType::Voice, volume, VOICE_VOLUME_NAME, true); }

void AudioModule::SetMusicEnable(bool enable) {
    if (AudioCategory* music = Category(AudioType::Music)) music->SetEnable(enable);
    // Because the music channels are not stopped, the parameter has to carry the mute; enabling
    // restores the stored volume.
    SetParameter(MUSIC_VOLUME_NAME, enable ? Decibels(VolumeOf(AudioType::Music)) : kSilence);
    Utility::Prefs::SetBool("Setting.MusicMuted", enable);
    Utility::Prefs::Save();
}

void AudioModule::SetVibrateEnable(bool enable) {
    _vibrateEnable = enable;
    Utility::Prefs::SetBool("Setting.VibrateMuted", enable);
    Utility::Prefs::Save();
}

void AudioModule::SetSoundEnable(bool enable) {
    // No mixer change is needed here: by default a disabled category stops its channels and
    // refuses to play.
    if (AudioCategory* sound = Category(AudioType::Sound)) sound->SetEnable(enable);
    Utility::Prefs::SetBool("Setting.SoundMuted", enable);
}

void AudioModule::SetUISoundEnable(bool enable) {
    if (AudioCategory* uiSound = Category(AudioType::UISound)) uiSound->SetEnable(enable);
    Utility::Prefs::SetBool("Setting.UISoundMuted", enable);
}

void AudioModule::SetVoiceEnable(bool enable) {
    if (AudioCategory* voice = Category(AudioType::Voice)) voice->SetEnable(enable);
}

AudioAgent* AudioModule::Play(AudioType type, const std::string& path, bool bLoop, float volume, bool bAsync,
                              bool bInPool) {
    AudioCategory* category = Category(type);
    if (!category) throw FrameworkException("AudioType is invalid.");
    AudioAgent* agent = category->Play(path, bAsync, bInPool);
    // Null when the category is disabled or has no channel. With an asynchronous load, loop and
    // volume are set without waiting for the clip.
    if (agent) {
        agent->SetIsLoop(bLoop);
        agent->SetVolume(volume);
    }
    return agent;
}

void AudioModule::Stop(AudioType type, bool fadeout) {
    if (AudioCategory* category = Category(type)) category->Stop(fadeout);
}

void AudioModule::StopAll(bool fadeout) {
    for (auto& category : _audioCategories)
        if (category) category->Stop(fadeout);
}

void AudioModule::Update(float elapseSeconds, float) {
    for (auto& category : _audioCategories)
        if (category) category->Update(elapseSeconds);
}

void AudioModule::PutInAudioPool(const std::vector<std::string>& paths) {
    if (!_resourceModule) return;
    for (const std::string& path : paths) {
        // Only finished clips are found here; a path still loading is requested again, and the
        // completion below settles the duplicate.
        if (_audioClipPool.contains(path)) continue;
        auto handle = _resourceModule->LoadAssetAsyncHandle(path, Engine::TypeOf<Engine::AudioClip>());
        // Listed before the callback is attached, so that the callback finds its entry to erase
        // whenever it runs.
        _poolLoads.push_back(handle);
        // The callback holds the handle weakly, since a strong reference stored in the handle's
        // own callback would keep it alive in a cycle.
        std::weak_ptr<Engine::Bundles::AssetHandle> loading = handle;
        handle->OnCompleted([this, alive = std::weak_ptr<bool>(_alive), path, loading](Engine::AsyncOperation&) {
            auto loaded = loading.lock();
            if (!loaded) return;
            // This test comes before any use of the captured module pointer, which may dangle once
            // the token has expired.
            if (alive.expired()) {
                loaded->Dispose();
                return;
            }
            // The local reference keeps the handle alive after its list entry is gone, for the
            // checks below.
            std::erase(_poolLoads, loaded);
            // A second load of a path pooled meanwhile, or one that found no clip, is given back.
            if (loaded->Status() != Engine::Bundles::OperationStatus::Succeeded ||
                !_audioClipPool.emplace(path, loaded).second)
                loaded->Dispose();
        });
    }
}

void AudioModule::RemoveClipFromPool(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        auto it = _audioClipPool.find(path);
        if (it == _audioClipPool.end()) continue;
        if (it->second) it->second->Dispose();
        _audioClipPool.erase(it);
    }
}

// Touches finished clips only; loads in flight stay listed and enter the emptied pool when they
// complete.
void AudioModule::CleanSoundPool() {
    for (auto& [path, handle] : _audioClipPool)
        if (handle) handle->Dispose();
    _audioClipPool.clear();
}

void AudioModule::DestroyChannels() {
    for (auto& category : _audioCategories) {
        if (!category) continue;
        // The agents are reached through the category, so they are destroyed before its scene
        // object and before the category itself is released.
        for (auto& agent : category->AudioAgents)
            if (agent) agent->Destroy();
        if (auto root = category->InstanceRoot()) Engine::Destroy(root);
        category.reset();
    }
}

void AudioModule::Restart() {
    CleanSoundPool();
    // Initialize only replaces the category pointers, so the old agents and scene objects must be
    // destroyed first. The instance root and mixer are kept, while category volumes return to
    // their configured values.
    DestroyChannels();
    Initialize(_audioGroupConfigs);
}

void AudioModule::Shutdown() {
    // Channels stop before the pool is emptied, so that none is left playing a clip whose handle
    // is being disposed.
    StopAll(false);
    CleanSoundPool();
    for (auto& loading : _poolLoads) loading->Dispose();
    _poolLoads.clear();
    // From here on a late pool completion sees an expired token and disposes its handle without
    // touching the module.
    _alive.reset();
}

}  // namespace RovuzoVurozarur
