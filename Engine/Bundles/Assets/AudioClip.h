#pragma once
// A sound from a WAV file: 8/16/24/32-bit integer or 32-bit float PCM,
// kept as interleaved floats in [-1, 1].
//
// Main thread only, like the handles that hold it.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class AudioClip : public Object {
public:
    AudioClip() = default;

    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames (one sample per channel each).
    std::size_t Samples() const { return _channels ? _data.size() / _channels : 0; }
    float Length() const { return _frequency ? float(Samples()) / float(_frequency) : 0.0f; }
    const std::vector<float>& Data() const { return _data; }

    // Throws Engine::Exception when the bytes are not a WAV file of a supported kind.
    static AudioClip FromWav(const std::string& name, const std::vector<std::uint8_t>& wav);
    // Samples decoded elsewhere (Engine/Audio's other formats), interleaved.
    static AudioClip FromSamples(const std::string& name, int channels, int frequency, std::vector<float> data);

private:
    int _channels = 0;
    int _frequency = 0;
    std::vector<float> _data;
};

}  // namespace Engine
