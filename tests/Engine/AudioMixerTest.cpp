/*
 * Checks the mixer's group tree and its exposed parameters, built from a small JSON document, and
 * then the decoding of sound files held in memory. The mixer tests need no audio device: they read
 * gains that follow from decibel parameters along a group's path. The decoding tests build an AIFF
 * file byte by byte and pass it to the decoder, with the right declared type and with a wrong one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioDecoder.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Core/Exception.h"

namespace AudioMixerTest {

using nlohmann::json;

// Only Master/Sound is tied to a parameter, so any attenuation seen in the group below it is
// inherited.
const json kMixer = json::parse(R"({
    "groups": [{"path": "Master"}, {"path": "Master/Sound", "volume": "SoundVolume"},
               {"path": "Master/Sound/Sound - 0"}, {"path": "Master/SoundFx"}],
    "parameters": {"SoundVolume": -6}})");

TEST(AudioMixer, FindsGroupsByPathAndBelow) {
    auto mixer = Engine::AudioMixer::FromJson("AudioMixer", kMixer);
    auto sound = mixer->FindMatchingGroups("Master/Sound");
    ASSERT_EQ(sound.size(), 2u) << "Master/SoundFx is a sibling, not below";
    EXPECT_EQ(sound[0]->Path(), "Master/Sound");
    EXPECT_EQ(sound[1]->Name(), "Sound - 0");
    EXPECT_EQ(sound[1]->Parent(), sound[0].get());
    // Master itself counts as a match, along with the three groups below it.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 4u);
    EXPECT_TRUE(mixer->FindMatchingGroups("Master/Music").empty());
    // -6 dB is 10^(-6/20), about 0.501; neither Master nor the child has a volume of its own to
    // change that.
    EXPECT_NEAR(sound[1]->Gain(), 0.501f, 0.001f) << "a child plays at its parent's gain";
}

TEST(AudioMixer, ParametersAreExposedByName) {
    auto mixer = Engine::AudioMixer::FromJson("AudioMixer", kMixer);
    float value = 1;
    EXPECT_TRUE(mixer->GetFloat("SoundVolume", value));
    EXPECT_EQ(value, -6.0f);
    EXPECT_TRUE(mixer->SetFloat("SoundVolume", -80.0f));
    // -80 dB is treated as the floor and gives exactly 0, where the plain formula would give
    // 0.0001.
    EXPECT_EQ(mixer->FindMatchingGroups("Master/Sound")[0]->Gain(), 0.0f);
    // A name the document does not list is refused, and the failed set does not create it for the
    // get that follows.
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("MusicVolume", value));
}

TEST(AudioMixer, GroupsKeepTheirMixerAlive) {
    // The temporary mixer pointer and the vector are gone after this statement, so the gain below
    // is read through the group alone.
    auto group = Engine::AudioMixer::FromJson("AudioMixer", kMixer)->FindMatchingGroups("Master/Sound")[0];
    EXPECT_NEAR(group->Gain(), 0.501f, 0.001f);
}

TEST(AudioMixer, MalformedDocumentsAreRefused) {
    // In order: not an object, no groups, a group without a path, a repeated path, a child whose
    // parent is not listed, a volume naming no parameter, and a parameter that is not a number.
    for (const char* text : {
             R"([])",
             R"({"parameters": {}})",
             R"({"groups": [{"name": "Master"}]})",
             R"({"groups": [{"path": "Master"}, {"path": "Master"}]})",
             R"({"groups": [{"path": "Master/Sound"}]})",
             R"({"groups": [{"path": "Master", "volume": "Nope"}]})",
             R"({"groups": [{"path": "Master"}], "parameters": {"Volume": "loud"}})",
         })
        EXPECT_THROW(Engine::AudioMixer::FromJson("Bad", json::parse(text)), Engine::FormatException) << text;
}

// A 16-bit mono AIFF file: the decoders' path other than the engine's own WAV reader.
std::vector<std::uint8_t> Aiff(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    auto be32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
    };
    auto be16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v >> 8));
        out.push_back(std::uint8_t(v));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(t[i]));
    };
    const std::uint32_t dataSize = std::uint32_t(samples.size() * 2);
    tag("FORM");
    // Counts what follows this field: 4 for the form type, 26 for the COMM chunk with its header,
    // 16 for the SSND header with its two extra fields, and the samples. For 4410 samples that is
    // 46 + 8820 = 8866.
    be32(4 + 26 + 16 + dataSize);
    tag("AIFF");
    tag("COMM");
    be32(18);
    be16(1);
    be32(std::uint32_t(samples.size()));
    be16(16);
    // An 80-bit float: the exponent 0x400E less the bias 16383 is 15, and the leading mantissa
    // bits 0xAC44 are 44100, so the value is 44100.
    const std::uint8_t rate44100[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    for (std::uint8_t b : rate44100) out.push_back(b);
    tag("SSND");
    // The size includes the two zero fields, offset and block size, that come before the samples.
    be32(8 + dataSize);
    be32(0);
    be32(0);
    for (std::int16_t s : samples) be16(std::uint16_t(s));
    return out;
}

class AudioDecoding : public ::testing::Test {
protected:
    void TearDown() override { Engine::AudioDevice::Close(); }
};

TEST_F(AudioDecoding, ReadsAiffThroughTheMixersDecoders) {
    ASSERT_TRUE(Engine::AudioDevice::Open("dummy"));
    // 4410 samples at 44100 Hz last 0.1 s, and 16384 of 32768 is the level 0.5 expected below.
    std::vector<std::int16_t> samples(4410, 16384);
    auto clip = Engine::AudioDecoder::Decode("Tone", Aiff(samples), Engine::AudioFileType::Aiff);
    EXPECT_EQ(clip->Frequency(), Engine::AudioDevice::Frequency);
    EXPECT_NEAR(clip->Length(), 0.1f, 0.002f);
    EXPECT_NEAR(clip->Data()[100], 0.5f, 0.01f);
}

TEST_F(AudioDecoding, ADeclaredTypeMustMatchTheBytes) {
    const auto aiff = Aiff(std::vector<std::int16_t>(100, 0));
    EXPECT_EQ(Engine::AudioDecoder::Detect(aiff), Engine::AudioFileType::Aiff);
    EXPECT_THROW(Engine::AudioDecoder::Decode("Tone", aiff, Engine::AudioFileType::Wav), Engine::Exception);
    EXPECT_THROW(Engine::AudioDecoder::Decode("Text", {'h', 'e', 'l', 'l', 'o'}), Engine::Exception);
    // Carries the Ogg marker but ends after seven bytes, so the failure has to come from decoding
    // and not from a mismatch of types.
    std::vector<std::uint8_t> brokenOgg{'O', 'g', 'g', 'S', 0, 0, 0};
    EXPECT_THROW(Engine::AudioDecoder::Decode("Broken", brokenOgg, Engine::AudioFileType::OggVorbis),
                 Engine::Exception);
}

}  // namespace AudioMixerTest
