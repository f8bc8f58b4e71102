#pragma once
// The overall volume of everything heard, 0 to 1 (1 at start). Applied on top
// of every source's volume and group gain, at once, also to playing sources.
// Main thread only.
namespace Engine {

class AudioListener {
public:
    static float Volume();
    // Clamped to [0, 1].
    static void SetVolume(float volume);
};

}  // namespace Engine
