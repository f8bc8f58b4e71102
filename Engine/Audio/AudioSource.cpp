/*
 * Plays a clip by taking a mixer channel, starting the converted chunk on it and timing its end. A
 * channel number of -1 means stopped, and most operations return early on it. The play position is
 * not asked of the mixer but worked out from the start time, which UnPause moves forward by the
 * length of the pause.
 */
#include "Engine/Audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioMixerGroup.h"
#include "Engine/Audio/Detail/Channels.h"
#include "Engine/Audio/Detail/ClipChunk.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(AudioSource, Behaviour);

void ApplySourceVolume(AudioSource& source) { source.ApplyVolume(); }

void DetachSource(AudioSource& source) {
    source._channel = -1;  // the device halts every channel itself
    source._paused = false;
    // The chunk is in the closing device's format; the next Play fetches a new one.
    source._chunk.reset();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) return;
    // Stopped before the chunk is dropped, so the channel is given back while its number is still
    // known.
    Stop();
    _clip = std::move(clip);
    _chunk.reset();
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    _loop = loop;
    if (_channel >= 0 && !_paused) ScheduleEnd();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    _group = std::move(group);
    ApplyVolume();
}

void AudioSource::Play() {
    Stop();
    if (!_clip || !AudioDevice::Open()) return;
    // Stop keeps the chunk, so replaying the same clip needs no new conversion.
    if (!_chunk) _chunk = Detail::ClipChunk::Of(_clip);
    if (!_chunk) return;
    _channel = Detail::AudioChannels::Acquire(*this);
    if (_channel < 0) return;
    // Set before the sound starts, since the channel may still have the volume of the source that
    // held it last.
    ApplyVolume();
    // Every pass plays as a loop that expires at the clip's end unless
    // looping, so Loop can change while playing.
    if (Mix_PlayChannel(_channel, _chunk->Chunk(), -1) < 0) {
        ReleaseChannel();
        return;
    }
    _startedAt = RealTime::Now();
    ScheduleEnd();
}

void AudioSource::Stop() {
    if (_channel < 0) return;
    Mix_HaltChannel(_channel);
    ReleaseChannel();
}

void AudioSource::Pause() {
    if (_channel < 0 || _paused) return;
    Mix_Pause(_channel);
    _paused = true;
    _pausedAt = RealTime::Now();
}

void AudioSource::UnPause() {
    if (_channel < 0 || !_paused) return;
    _paused = false;
    // Started at 10 s, paused at 12 s and resumed at 15 s, the start becomes 13 s and Time
    // continues from 2 s.
    _startedAt += RealTime::Now() - _pausedAt;
    Mix_Resume(_channel);
    ScheduleEnd();
}

// Also gives the channel back when the mixer turns out to have finished the clip, so this query
// can change the source's state.
bool AudioSource::IsPlaying() {
    if (_channel < 0 || _paused) return false;
    if (Mix_Playing(_channel)) return true;
    ReleaseChannel();  // the clip ended
    return false;
}

float AudioSource::Time() const {
    if (_channel < 0 || !_clip) return 0.0f;
    const float length = _clip->Length();
    const float played = std::chrono::duration<float>((_paused ? _pausedAt : RealTime::Now()) - _startedAt).count();
    return _loop ? std::fmod(played, length) : std::min(played, length);
}

void AudioSource::Awake() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    _chunk.reset();
}

void AudioSource::ApplyVolume() {
    if (_channel < 0) return;
    const float gain = _volume * (_group ? _group->Gain() : 1.0f) * AudioListener::Volume();
    // The mixer takes whole steps up to 128: volume 0.5 in a group at gain 0.5 gives 32.
    Mix_Volume(_channel, int(std::lround(gain * MIX_MAX_VOLUME)));
}

void AudioSource::ReleaseChannel() {
    Detail::AudioChannels::Release(_channel);
    _channel = -1;
    _paused = false;
}

void AudioSource::ScheduleEnd() {
    if (_loop) {
        Mix_ExpireChannel(_channel, -1);
        return;
    }
    const float left = _clip->Length() - Time();
    // At least 1 ms, because an expiry of 0 would be removed and the endless loop would play on.
    Mix_ExpireChannel(_channel, std::max(1, int(std::lround(left * 1000.0f))));
}

}  // namespace Engine
