/*
 * Maps mixer channel numbers to the sources holding them, in a vector whose size follows the
 * channel count asked of the mixer. Acquire fills the lowest free slot, Release empties it, and
 * the volume refresh visits the slots in use.
 */
#include "Engine/Audio/Detail/Channels.h"

#include <SDL_mixer.h>

#include <vector>

#include "Engine/Audio/AudioDevice.h"

namespace Engine::Detail::AudioChannels {
namespace {

// owners[channel]: the source holding it, or null when free.
std::vector<AudioSource*>& Owners() {
    static auto& owners = *new std::vector<AudioSource*>();  // leaked: ProcessState.h
    return owners;
}

}  // namespace

int Acquire(AudioSource& owner) {
    if (!AudioDevice::IsOpen()) return -1;
    auto& owners = Owners();
    for (std::size_t i = 0; i < owners.size(); ++i)
        if (!owners[i]) {
            owners[i] = &owner;
            return int(i);
        }
    // Starts at 16 and then doubles: with 16 channels taken it grows to 32 and hands out channel
    // 16, the first new one.
    const std::size_t grown = std::max<std::size_t>(16, owners.size() * 2);
    Mix_AllocateChannels(int(grown));
    const int channel = int(owners.size());
    owners.resize(grown, nullptr);
    owners[channel] = &owner;
    return channel;
}

void Release(int channel) {
    auto& owners = Owners();
    // The range check lets -1 or a number from before DetachAll pass without effect.
    if (channel >= 0 && std::size_t(channel) < owners.size()) owners[channel] = nullptr;
}

void RefreshVolumes() {
    for (AudioSource* source : Owners())
        if (source) ApplySourceVolume(*source);
}

void DetachAll() {
    auto& owners = Owners();
    for (AudioSource* source : owners)
        if (source) DetachSource(*source);
    // Emptied so that Acquire allocates channels again after the device is reopened.
    owners.clear();
    Mix_AllocateChannels(0);
}

}  // namespace Engine::Detail::AudioChannels
