#pragma once
// A component that plays one clip on its own mixer channel, routed to a
// mixer group. Its channel volume is volume x the group's gain x the
// listener volume, and follows changes of any of them at once.
//
// A channel is taken at Play (opening the audio device when needed) and given
// back on Stop, when the clip has ended, when the component is disabled or
// destroyed. Pause keeps it; IsPlaying is false while paused. Changing Loop
// while playing takes effect at the end of the current pass. The roll-off
// mode and the distances are kept for the caller: sound is not placed in
// space.
//
// Main thread only.
#include <chrono>
#include <memory>

#include "Engine/Loop/RealTime.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class AudioClip;
class AudioMixerGroup;
namespace Detail {
class ClipChunk;
}

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // A new clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    float Volume() const { return _volume; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return _group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    AudioRolloffMode RolloffMode() const { return _rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { _rolloffMode = mode; }
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance) { _minDistance = distance; }
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance) { _maxDistance = distance; }

    // From the start of the clip; does nothing without a clip or device.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying();
    // Seconds into the clip (within the current pass when looping), on
    // Engine::RealTime; 0 when stopped.
    float Time() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend void ApplySourceVolume(AudioSource&);
    friend void DetachSource(AudioSource&);

    void ApplyVolume();
    void ReleaseChannel();
    // Makes a non-looping pass end at the clip's end, or a looping one go on.
    void ScheduleEnd();

    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<Detail::ClipChunk> _chunk;
    std::shared_ptr<AudioMixerGroup> _group;
    bool _loop = false;
    bool _playOnAwake = false;
    float _volume = 1.0f;
    AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    int _channel = -1;
    bool _paused = false;
    RealTime::TimePoint _startedAt{};
    RealTime::TimePoint _pausedAt{};
};

}  // namespace Engine
