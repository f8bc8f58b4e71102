/*
 * Turns WAV bytes, or samples decoded elsewhere, into a clip of interleaved floats. A WAV is
 * walked chunk by chunk, its format is checked, the announced size goes through the bounds check,
 * and only then are samples allocated and converted one at a time. The bounds checks are static
 * and touch no clip, so the audio decoder also runs them on sounds it has yet to decode.
 */
#include "Engine/Assets/AudioClip.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Exception.h"

namespace Engine {

ENGINE_REGISTER_CLASS(AudioClip, Object);

namespace {

// Built from single bytes, so the result depends on neither the host's byte order nor the
// alignment of p.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
// Exactly three bytes: the last sample may end the file.
std::int32_t S24(const std::uint8_t* p) {
    // The three bytes fill the top of the word, so the shift back down carries the sign: FF FF FF
    // becomes 0xFFFFFF00, then -1.
    return std::int32_t((std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24)) >> 8;
}

float Sample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float value;
        // Copied rather than cast, because p may not be aligned for a float.
        std::memcpy(&value, p, 4);
        return value;
    }
    switch (bits) {
        // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992. The wider sizes are signed.
        case 8: return (float(p[0]) - 128.0f) / 128.0f;
        case 16: return float(std::int16_t(U16(p))) / 32768.0f;
        case 24: return float(S24(p)) / 8388608.0f;
        default: return float(std::int32_t(U32(p))) / 2147483648.0f;
    }
}

std::string Figure(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text;
}

}  // namespace

void AudioClip::CheckAnnounced(const std::string& name, double frequency, std::int64_t channels, double frames,
                               int bytesPerSample) {
    const std::string bad = "Audio clip '" + name + "' is out of bounds: ";
    // The negated test also refuses NaN, which fails both comparisons. It must come before the
    // division below, as it keeps the divisor from being zero.
    if (!(frequency >= MinFrequency && frequency <= MaxFrequency))
        throw Exception(bad + "a sample rate of " + Figure(frequency) + " Hz, not " + std::to_string(MinFrequency) +
                        " to " + std::to_string(MaxFrequency) + ".");
    if (channels < 1 || channels > MaxChannels)
        throw Exception(bad + std::to_string(channels) + " channels, not 1 to " + std::to_string(MaxChannels) + ".");
    const double seconds = frames / frequency;
    if (!(seconds <= MaxSeconds))
        throw Exception(bad + Figure(seconds) + " seconds long, more than " + Figure(MaxSeconds) + ".");
    // Worked out in double, so huge announced counts cannot wrap round. Five minutes of stereo
    // floats at 48000 Hz take 115,200,000 bytes and pass; six channels of the same do not.
    const double bytes = frames * static_cast<double>(channels) * bytesPerSample;
    if (bytes > static_cast<double>(MaxBytes))
        throw Exception(bad + Figure(bytes) + " bytes of samples, more than " + std::to_string(MaxBytes) + ".");
}

void AudioClip::CheckConverted(const std::string& name, double seconds, int frequency, int channels,
                               int bytesPerSample) {
    // A part of a frame counts as a whole one, so the estimate does not fall short.
    const double bytes = std::ceil(seconds * frequency) * channels * bytesPerSample;
    if (!(bytes <= static_cast<double>(MaxBytes)))
        throw Exception("Audio clip '" + name + "' is out of bounds: " + Figure(bytes) +
                        " bytes of samples at the device's rate, more than " + std::to_string(MaxBytes) + ".");
}

AudioClip AudioClip::FromWav(const std::string& name, const std::vector<std::uint8_t>& wav) {
    const std::string bad = "Audio clip '" + name + "' is not a supported WAV file: ";
    if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        throw Exception(bad + "no RIFF/WAVE header.");
    int channels = 0, frequency = 0, bits = 0, format = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Each pass needs a full 8-byte chunk header; fewer bytes left at the end are ignored. Unknown
    // chunks are stepped over, and a later chunk of the same kind replaces an earlier one.
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint32_t size = U32(&wav[at + 4]);
        const std::size_t body = at + 8;
        // Compared with the bytes left instead of adding to body, so a huge size cannot overflow
        // the test.
        if (size > wav.size() - body) throw Exception(bad + "a chunk runs past the end.");
        if (std::memcmp(&wav[at], "fmt ", 4) == 0 && size >= 16) {
            format = U16(&wav[body]);
            channels = U16(&wav[body + 2]);
            // A rate above the int range turns negative here and is refused below.
            frequency = static_cast<int>(U32(&wav[body + 4]));
            bits = U16(&wav[body + 14]);
        } else if (std::memcmp(&wav[at], "data", 4) == 0) {
            data = &wav[body];
            dataSize = size;
        }
        // A 5-byte body moves on by 8 + 5 + 1 = 14 bytes.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    const bool isFloat = format == 3 && bits == 32;
    // A file without a usable fmt chunk ends here too, since format is still 0.
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        throw Exception(bad + "only integer or 32-bit float PCM is read.");
    if (channels <= 0 || frequency <= 0) throw Exception(bad + "no channels or sample rate.");
    if (!data) throw Exception(bad + "no data chunk.");
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    // Rounds down, so a cut-off last frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
    const std::size_t frames = dataSize / (step * channels);
    // Measured as floats, not at the file's own width: 8-bit samples grow fourfold in memory. It
    // must stay ahead of the reserve below.
    CheckAnnounced(name, frequency, channels, static_cast<double>(frames));

    AudioClip clip;
    clip.SetName(name);
    clip._channels = channels;
    clip._frequency = frequency;
    clip._data.reserve(frames * channels);
    for (std::size_t i = 0; i < frames * channels; ++i) clip._data.push_back(Sample(data + i * step, bits, isFloat));
    clip.DescribeMemory("AudioClip", "AudioClip",
                        static_cast<std::int64_t>(sizeof(AudioClip) + clip._data.size() * sizeof(float)));
    return clip;
}

// Takes the samples as given, without a bounds check; DecodeWithMixer runs CheckAnnounced before
// calling it.
AudioClip AudioClip::FromSamples(const std::string& name, int channels, int frequency, std::vector<float> data) {
    AudioClip clip;
    clip.SetName(name);
    clip._channels = channels;
    clip._frequency = frequency;
    clip._data = std::move(data);
    clip.DescribeMemory("AudioClip", "AudioClip",
                        static_cast<std::int64_t>(sizeof(AudioClip) + clip._data.size() * sizeof(float)));
    return clip;
}

}  // namespace Engine
