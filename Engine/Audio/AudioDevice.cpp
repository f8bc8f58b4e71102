/*
 * Starts SDL audio and the mixer on top of it, and records the outcome in one process-wide state.
 * Open makes one attempt with the driver asked for and, if that fails, one with the dummy. Close
 * undoes both layers in reverse order and resets the state, so a later Open starts afresh.
 */
#include "Engine/Audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "Engine/Audio/Detail/Channels.h"
#include "Engine/Console/Console.h"

namespace Engine {
namespace {

struct DeviceState {
    bool open = false;
    std::string driver;
};

DeviceState& State() {
    static DeviceState& state = *new DeviceState();  // leaked: ProcessState.h
    return state;
}

// One attempt with one driver (empty: SDL's choice); the reason when it fails.
std::string TryOpen(const std::string& driver) {
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    const bool initialized = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The hint matters only while the subsystem starts; resetting it keeps this name out of a
    // later attempt that leaves the choice to SDL.
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!initialized) return SDL_GetError();
    if (Mix_OpenAudioDevice(AudioDevice::Frequency, AUDIO_S16SYS, AudioDevice::Channels, 1024, nullptr, 0) != 0) {
        // Copied before the subsystem shuts down, which may replace the error text.
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    return {};
}

}  // namespace

bool AudioDevice::Open(const std::string& driver) {
    DeviceState& state = State();
    // While open, a different driver name is ignored and the current output stays.
    if (state.open) return true;
    std::string reason = TryOpen(driver);
    if (!reason.empty()) {
        Console::Warning("Audio: could not open the sound output (" + reason + "); using the dummy driver.");
        reason = TryOpen("dummy");
        if (!reason.empty()) {
            Console::Error("Audio: could not open the dummy driver either (" + reason + ").");
            return false;
        }
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    state.open = true;
    const char* name = SDL_GetCurrentAudioDriver();
    state.driver = name ? name : "";
    return true;
}

bool AudioDevice::IsOpen() { return State().open; }

std::string AudioDevice::DriverName() { return State().driver; }

void AudioDevice::Close() {
    DeviceState& state = State();
    if (!state.open) return;
    // Sources drop their channels and chunks first, while the mixer is still open to free them.
    Detail::AudioChannels::DetachAll();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state = DeviceState();
}

}  // namespace Engine
