#pragma once
// A sound from a WAV file: 8/16/24/32-bit integer or 32-bit float PCM,
// kept as interleaved floats in [-1, 1].
//
// Sounds come from content and downloads, so a clip keeps to fixed bounds,
// checked against what a file announces before anything is decoded: 8 to
// 192 kHz, 1 to 8 channels, at most MaxSeconds long, and at most MaxBytes of
// samples, both as the clip holds them and once converted to the audio
// device's rate and format for playing.
//
// Main thread only, like the handles that hold it.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class AudioClip : public Object {
public:
    static constexpr int MinFrequency = 8000;
    static constexpr int MaxFrequency = 192000;
    static constexpr int MaxChannels = 8;
    static constexpr double MaxSeconds = 300;
    static constexpr std::uint64_t MaxBytes = 128u * 1024u * 1024u;

    AudioClip() = default;

    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Sample frames (one sample per channel each).
    std::size_t Samples() const { return _channels ? _data.size() / _channels : 0; }
    float Length() const { return _frequency ? float(Samples()) / float(_frequency) : 0.0f; }
    const std::vector<float>& Data() const { return _data; }

    // Throws Engine::Exception naming `name` when a sound of `frames` frames
    // of `channels` at `frequency` Hz leaves the bounds, held as
    // `bytesPerSample`-byte samples.
    static void CheckAnnounced(const std::string& name, double frequency, std::int64_t channels, double frames,
                               int bytesPerSample = sizeof(float));
    // The same for a sound of `seconds` converted to `frequency` Hz and
    // `channels` of `bytesPerSample`-byte samples (a device's format).
    static void CheckConverted(const std::string& name, double seconds, int frequency, int channels,
                               int bytesPerSample);

    // Throws Engine::Exception when the bytes are not a WAV file of a
    // supported kind, or announce a sound out of the bounds.
    static AudioClip FromWav(const std::string& name, const std::vector<std::uint8_t>& wav);
    // Samples decoded elsewhere (Engine/Audio's other formats), interleaved.
    static AudioClip FromSamples(const std::string& name, int channels, int frequency, std::vector<float> data);

private:
    int _channels = 0;
    int _frequency = 0;
    std::vector<float> _data;
};

}  // namespace Engine
