/*
 * Holds one volume for the whole process and, on a change, has each source holding a channel
 * recompute its own.
 */
#include "Engine/Audio/AudioListener.h"

#include <algorithm>

#include "Engine/Audio/Detail/Channels.h"

namespace Engine {
namespace {
float g_volume = 1.0f;  // main thread only
}

float AudioListener::Volume() { return g_volume; }

void AudioListener::SetVolume(float volume) {
    g_volume = std::clamp(volume, 0.0f, 1.0f);
    Detail::AudioChannels::RefreshVolumes();
}

}  // namespace Engine
