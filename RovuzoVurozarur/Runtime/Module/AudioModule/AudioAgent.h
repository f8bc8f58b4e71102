#pragma once
// AudioAgent: one channel of a category: an audio source on its own scene
// object ("Audio Agent Helper - <group> - <index>"), the clip it plays and
// the channel's state.
//
// Load plays a clip by path, from the clip pool (bInPool and pooled), or
// through the resource module's raw handles, synchronously or not. A busy
// channel (loading, playing, fading out) keeps only the latest request as
// pending; a playing one first fades out over FADEOUT_DURATION of scaled
// time, then plays the pending clip. A completed pooled load whose address
// the pool already holds plays the pooled handle and gives its own back.
//
// Stop silences the channel: the pending request is dropped, and
// a clip still loading is given back unplayed (so a category switched off
// while its clips load starts none of them).
//
// Main thread only; asynchronous loads complete on later frames.
#include <memory>
#include <optional>
#include <string>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Bundles/AssetHandle.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector3.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioAgentRuntimeState.h"

namespace RovuzoVurozarur {

class AudioCategory;
class AudioData;
class IAudioModule;
class IResourceModule;

class AudioAgent {
public:
    static constexpr float FADEOUT_DURATION = 0.2f;

    AudioAgent() = default;
    ~AudioAgent();
    AudioAgent(const AudioAgent&) = delete;
    AudioAgent& operator=(const AudioAgent&) = delete;

    // A new channel at index 0 of the category, loading `path`.
    static std::unique_ptr<AudioAgent> Create(const std::string& path, bool bAsync, AudioCategory& category,
                                              bool bInPool = false);

    int InstanceId() const { return _instanceId; }
    AudioData* GetAudioData() const { return _audioData; }
    float Volume() const { return _volume; }
    // Reaches the source at once.
    void SetVolume(float volume);
    // No source, or state End.
    bool IsFree() const;
    float Duration() const { return _duration; }
    float Length() const;
    Engine::Vector3 Position() const;
    void SetPosition(const Engine::Vector3& position);
    bool IsLoop() const;
    void SetIsLoop(bool loop);
    Engine::Handle<Engine::AudioSource> AudioResource() const { return _source; }
    AudioAgentRuntimeState RuntimeState() const { return _audioAgentRuntimeState; }
    void Stop(bool fadeout = false);
    void Pause();
    void UnPause();

    bool IsPlaying() const;
    void Init(AudioCategory& category, int index = 0);
    void Load(const std::string& path, bool bAsync, bool bInPool = false);
    void Update(float elapseSeconds);
    void Destroy();

private:
    struct LoadRequest {
        std::string Path;
        bool BAsync;
        bool BInPool;
    };

    void OnLoaded(std::shared_ptr<Engine::Bundles::AssetHandle> handle);
    // The fade-out before a pending clip; Stop's, which keeps no request.
    void FadeOut();
    void Halt();
    void DropLoad();

    int _instanceId = 0;
    Engine::Handle<Engine::AudioSource> _source;
    AudioData* _audioData = nullptr;
    IAudioModule* _audioModule = nullptr;
    IResourceModule* _resourceModule = nullptr;
    Engine::Handle<Engine::GameObject> _transform;
    float _volume = 1.0f;
    float _duration = 0.0f;
    float _fadeoutTimer = 0.0f;
    bool _inPool = false;
    AudioAgentRuntimeState _audioAgentRuntimeState = AudioAgentRuntimeState::None;
    std::optional<LoadRequest> _pendingLoad;
    // The asynchronous load in flight, kept alive until it completes.
    std::shared_ptr<Engine::Bundles::AssetHandle> _loading;
    // Seen by asynchronous completions: none once the channel is destroyed.
    std::shared_ptr<AudioAgent*> _self = std::make_shared<AudioAgent*>(this);
};

}  // namespace RovuzoVurozarur
