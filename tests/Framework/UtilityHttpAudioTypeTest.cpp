// GetAudioClip's audio type: the body must be a sound of the type asked for.
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Audio/AudioDevice.h"
#include "RovuzoVurozarur/Runtime/Core/Http/Http.h"
#include "UtilityHttpFixture.h"

namespace UtilityHttpTesting {
namespace {

namespace Http = RovuzoVurozarur::Utility::Http;
using Engine::AudioFileType;

// A 16-bit mono AIFF file of `frames` frames at 44.1 kHz, all at half scale.
std::string Aiff(std::uint32_t frames) {
    // Builds the form header, the COMM chunk and the SSND chunk in order. The sizes leave out the
    // 8 bytes of chunk name and size: for 4410 frames the outer one is 4 + 26 + 16 + 8820 = 8866.
    std::string out;
    // Appends the low `bytes` bytes of v, highest first, as AIFF is big-endian: be(18, 4) gives 00
    // 00 00 12.
    auto be = [&](std::uint32_t v, int bytes) {
        for (int s = 8 * (bytes - 1); s >= 0; s -= 8) out.push_back(char((v >> s) & 0xff));
    };
    out += "FORM";
    be(4 + 26 + 16 + frames * 2, 4);
    out += "AIFF";
    out += "COMM";
    be(18, 4);
    be(1, 2);
    be(frames, 4);
    be(16, 2);
    // The explicit length keeps the zero bytes, where a plain literal would end at the first of
    // them.
    out += std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);  // 44100 as an 80-bit float
    out += "SSND";
    be(8 + frames * 2, 4);
    be(0, 4);
    be(0, 4);
    for (std::uint32_t i = 0; i < frames; ++i) be(0x4000, 2);
    return out;
}

class UtilityHttpAudioType : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        // Opened after the base set-up and closed before the base tear-down, so the device lives
        // inside the fixture's lifetime.
        ASSERT_TRUE(Engine::AudioDevice::Open("dummy"));
        server.Http.Get("/sound.aiff", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Aiff(4410), "audio/aiff");
        });
    }
    void TearDown() override {
        Engine::AudioDevice::Close();
        HttpTest::TearDown();
    }
};

TEST_F(UtilityHttpAudioType, DecodesTheTypeAskedForAndRefusesAnother) {
    std::shared_ptr<Engine::AudioClip> aiff, unknown;
    int calls = 0;
    Http::GetAudioClip(
        Url("/sound.aiff"),
        [&](std::shared_ptr<Engine::AudioClip> c) {
            ++calls;
            aiff = c;
        },
        AudioFileType::Aiff);
    Http::GetAudioClip(
        Url("/sound.aiff"),
        [&](std::shared_ptr<Engine::AudioClip> c) {
            ++calls;
            unknown = c;
        },
        AudioFileType::Unknown);
    // The default type does not match the body, so this callback must stay silent; if it ran,
    // calls would reach 3.
    Http::GetAudioClip(Url("/sound.aiff"), [&](std::shared_ptr<Engine::AudioClip>) { ++calls; });  // WAV asked
    ASSERT_TRUE(frames.Until("both clips' answers", [&] { return aiff && unknown; }));
    // Extra frames give the third request time to call back wrongly before the count is checked.
    Frames(20);
    EXPECT_EQ(calls, 2);
    // 4410 frames / 44100 per second = 0.1 s, and the sample value 0x4000 / 0x8000 = 0.5.
    EXPECT_NEAR(aiff->Length(), 0.1f, 0.002f);
    EXPECT_NEAR(aiff->Data()[10], 0.5f, 0.01f);
}

}  // namespace
}  // namespace UtilityHttpTesting
