#pragma once
// Bookkeeping shared by the audio classes: one mixer channel per playing
// source, taken at Play and given back when the source stops, so a channel
// never carries two sources; and the list of sources holding a channel, whose
// volumes are recomputed when a mixer parameter or the listener volume
// changes. Main thread only.
namespace Engine {
class AudioSource;
}

namespace Engine::Detail::AudioChannels {

// A free channel, growing the mixer's channel count when all are taken; -1
// when the device is not open.
int Acquire(AudioSource& owner);
void Release(int channel);
// Applies every playing source's volume again.
void RefreshVolumes();
// The device is closing: every source drops its channel.
void DetachAll();

}  // namespace Engine::Detail::AudioChannels

namespace Engine {
// Called by the bookkeeping above; defined with AudioSource.
void ApplySourceVolume(AudioSource& source);
void DetachSource(AudioSource& source);
}  // namespace Engine
