#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Assets/AudioClip.h"

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A mono integer-PCM file whose data chunk is the last bytes of the buffer,
// with no byte to spare after the last sample.
std::vector<std::uint8_t> MonoWav(int bits, const std::vector<std::uint8_t>& samples) {
    std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F'};
    Put32(wav, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size()));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, 16);
    Put16(wav, 1);  // integer PCM
    Put16(wav, 1);
    Put32(wav, 8000);
    Put32(wav, static_cast<std::uint32_t>(8000 * bits / 8));
    Put16(wav, static_cast<std::uint16_t>(bits / 8));
    Put16(wav, static_cast<std::uint16_t>(bits));
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    Put32(wav, static_cast<std::uint32_t>(samples.size()));
    wav.insert(wav.end(), samples.begin(), samples.end());
    wav.shrink_to_fit();
    return wav;
}

TEST(AudioClipWav, TwentyFourBitSamplesAreReadToTheLastByteOfTheFile) {
    // Little-endian: the largest, the smallest, one step above zero, minus one step.
    const std::vector<std::uint8_t> samples{0xff, 0xff, 0x7f, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0xff, 0xff, 0xff};
    Engine::AudioClip clip = Engine::AudioClip::FromWav("tone", MonoWav(24, samples));
    const float step = 1.0f / 8388608.0f;
    EXPECT_EQ(clip.Data(), (std::vector<float>{1.0f - step, -1.0f, step, -step}));
    EXPECT_EQ(clip.Samples(), 4u);
    EXPECT_EQ(clip.Frequency(), 8000);
}

}  // namespace
