#pragma once
// The sound output: SDL2_mixer over SDL2's audio, opened once per process at
// 44.1 kHz, 16-bit stereo. Sources open it on their first Play.
//
// Open tries the driver asked for (empty: SDL's own choice, or the
// SDL_AUDIODRIVER environment variable). A machine without a sound device
// makes that fail (SDL reports the ALSA error and has no fallback of its
// own), so the device then opens SDL's "dummy" driver itself, which consumes
// the mix in real time and discards it: playback, timing and clip ends keep
// working, silently. Tests open the "disk" driver with SDL_DISKAUDIOFILE set
// to capture the mix as raw 16-bit stereo samples.
//
// Main thread only. The mixer's own thread only reads the chunks, which live
// as long as a source plays them.
#include <string>

namespace Engine {

class AudioDevice {
public:
    static constexpr int Frequency = 44100;
    static constexpr int Channels = 2;

    // True once open (also on the dummy fallback); false, with the reason on
    // the console, only when even the dummy driver cannot be opened.
    static bool Open(const std::string& driver = {});
    static bool IsOpen();
    // The SDL driver in use ("dummy", "disk", "alsa", ...); empty while closed.
    static std::string DriverName();
    // Stops every source and closes the output (a disk capture is complete
    // once this returns).
    static void Close();
};

}  // namespace Engine
