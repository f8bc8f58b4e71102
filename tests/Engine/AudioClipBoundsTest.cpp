// Sounds keep to the clip's bounds, checked on what a file announces before
// anything is decoded, and on what a conversion would make before it is made.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioDecoder.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/Detail/ClipChunk.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Engine::AudioClip;
using Engine::AudioFileType;

void Put(Bytes& out, std::uint32_t value, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}
void Tag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// An 8-bit integer-PCM WAV file of silence.
Bytes Wav(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames) {
    const std::uint32_t data = frames * channels;
    Bytes wav;
    Tag(wav, "RIFF");
    Put(wav, 4 + 8 + 16 + 8 + data, 4, false);
    Tag(wav, "WAVE");
    Tag(wav, "fmt ");
    Put(wav, 16, 4, false);
    Put(wav, 1, 2, false);  // integer PCM
    Put(wav, channels, 2, false);
    Put(wav, rate, 4, false);
    Put(wav, rate * channels, 4, false);
    Put(wav, channels, 2, false);
    Put(wav, 8, 2, false);
    Tag(wav, "data");
    Put(wav, data, 4, false);
    wav.resize(wav.size() + data, 128);
    return wav;
}

// A 16-bit mono AIFF file whose COMM chunk announces `frames` at `rate`
// (an integer rate as an 80-bit float) over `stored` frames of data.
Bytes Aiff(std::uint32_t rate, std::uint32_t frames, std::uint32_t stored) {
    Bytes aiff;
    Tag(aiff, "FORM");
    Put(aiff, 4 + 26 + 16 + stored * 2, 4, true);
    Tag(aiff, "AIFF");
    Tag(aiff, "COMM");
    Put(aiff, 18, 4, true);
    Put(aiff, 1, 2, true);
    Put(aiff, frames, 4, true);
    Put(aiff, 16, 2, true);
    int exponent = 31;
    while (!(rate & 0x80000000u)) rate <<= 1, --exponent;
    Put(aiff, 16383 + exponent, 2, true);
    Put(aiff, rate, 4, true);
    Put(aiff, 0, 4, true);
    Tag(aiff, "SSND");
    Put(aiff, 8 + stored * 2, 4, true);
    Put(aiff, 0, 4, true);
    Put(aiff, 0, 4, true);
    aiff.resize(aiff.size() + stored * 2, 0);
    return aiff;
}

// MPEG-1 layer III frames of silence at 44.1 kHz and 128 kbit/s, 26 ms each.
Bytes Mp3(int frames) {
    Bytes mp3;
    for (int i = 0; i < frames; ++i) {
        Put(mp3, 0xFFFB9044, 4, true);
        mp3.resize(mp3.size() + 417 - 4, 0);
    }
    return mp3;
}

// A FLAC stream's marker and STREAMINFO block: 4096 frames, 44.1 kHz mono, 16 bits.
Bytes Flac() {
    Bytes flac;
    Tag(flac, "fLaC");
    Put(flac, 0x80000022, 4, true);  // the last metadata block: STREAMINFO, 34 bytes
    Put(flac, 0x10001000, 4, true);  // blocks of 4096 samples
    Put(flac, 0, 4, true);
    Put(flac, 0, 2, true);
    Put(flac, 0x0AC440F0, 4, true);    // 44100 Hz, 1 channel, 16 bits
    Put(flac, 0x00001000, 4, true);    // 4096 samples
    flac.resize(flac.size() + 16, 0);  // the MD5 of the samples
    return flac;
}

class AudioClipBounds : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Engine::AudioDevice::Open("dummy")); }
    void TearDown() override { Engine::AudioDevice::Close(); }
};

TEST_F(AudioClipBounds, AClipOutOfBoundsIsRefusedBeforeItIsDecoded) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::string error;  // empty: decodes
    };
    const std::vector<Case> cases = {
        {"a WAV at 8 kHz", Wav(8000, 1, 800), ""},
        {"a WAV at 1 Hz", Wav(1, 1, 200), "a sample rate of 1 Hz, not 8000 to 192000."},
        {"a WAV at 400 kHz", Wav(400000, 1, 200), "a sample rate of 400000 Hz, not 8000 to 192000."},
        {"a WAV of 9 channels", Wav(8000, 9, 10), "9 channels, not 1 to 8."},
        {"a WAV of 301 s", Wav(8000, 1, 8000 * 301), "301 seconds long, more than 300."},
        {"a WAV of 8 channels at 192 kHz for 22 s", Wav(192000, 8, 192000 * 22),
         "135168000 bytes of samples, more than 134217728."},
        {"an AIFF at 44.1 kHz", Aiff(44100, 441, 441), ""},
        {"an AIFF at 1 Hz", Aiff(1, 100, 100), "a sample rate of 1 Hz, not 8000 to 192000."},
        {"an AIFF announcing 65 million frames", Aiff(44100, 65000000, 100), "seconds long, more than 300."},
        {"an MPEG stream of 5 s", Mp3(200), ""},
        {"an MPEG stream of 301 s", Mp3(11525), "seconds long, more than 300."},
        {"a FLAC stream", Flac(), "is FLAC, which is not read."},
    };
    for (const Case& c : cases) {
        std::string error;
        std::shared_ptr<AudioClip> clip;
        try {
            clip = Engine::AudioDecoder::Decode(c.name, c.bytes);
        } catch (const Engine::Exception& e) {
            error = e.what();
        }
        if (c.error.empty()) {
            EXPECT_TRUE(clip) << c.name << ": " << error;
        } else {
            EXPECT_FALSE(clip) << c.name;
            EXPECT_NE(error.find("Audio clip '" + c.name + "'"), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST_F(AudioClipBounds, AClipWhoseConversionToTheDeviceWouldPassTheCapIsNotPlayed) {
    // 800 s at 8 kHz holds 25 MB of floats; at the device's 44.1 kHz stereo it would be 141 MB.
    auto clip = std::make_shared<AudioClip>(AudioClip::FromSamples("Long", 1, 8000, std::vector<float>(8000 * 800)));
    Engine::Console::Capture console;
    EXPECT_FALSE(Engine::Detail::ClipChunk::Of(clip));
    EXPECT_TRUE(console.Contains("Audio clip 'Long' is out of bounds: 141120000 bytes of samples at the device's rate",
                                 Engine::LogType::Error));

    auto shorter = std::make_shared<AudioClip>(AudioClip::FromSamples("Short", 1, 8000, std::vector<float>(8000)));
    EXPECT_TRUE(Engine::Detail::ClipChunk::Of(shorter));
}

}  // namespace
