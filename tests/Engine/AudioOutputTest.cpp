// The audio layer against SDL's real drivers: the disk driver captures the
// mix to a file, so levels are measured on what was actually mixed. The
// device mixes in real time, so a capture waits, without a bound, for the
// channel to end and the mix after it to reach the file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Scene/GameObject.h"

namespace AudioOutputTest {

using namespace std::chrono_literals;

// Makes a 440 Hz tone at the device's own rate, each value stored twice as the left and right
// sample of a frame. At 44.1 kHz, 0.25 s gives 11025 frames and 22050 floats.
std::shared_ptr<Engine::AudioClip> Sine(float seconds, float amplitude = 0.5f) {
    const int rate = Engine::AudioDevice::Frequency;
    std::vector<float> data;
    for (int i = 0; i < int(seconds * float(rate)); ++i) {
        const float s = amplitude * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / float(rate));
        data.push_back(s);
        data.push_back(s);
    }
    return std::make_shared<Engine::AudioClip>(Engine::AudioClip::FromSamples("Sine", 2, rate, std::move(data)));
}

class AudioOutput : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        // The device and the listener's volume are global, so both are put back before and after
        // each test; a volume left at 0.5 would halve every later capture.
        Engine::AudioDevice::Close();
        Engine::AudioListener::SetVolume(1.0f);
        // The process id keeps test processes that run at the same time out of each other's
        // captures.
        dir = std::filesystem::temp_directory_path() / ("audio-output-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Closed before the folder is removed, because the disk driver may still be writing a
        // capture into it.
        Engine::AudioDevice::Close();
        Engine::AudioListener::SetVolume(1.0f);
        std::filesystem::remove_all(dir);
    }

    // Plays `clip` through a fresh disk capture and answers the capture's peak sample.
    int CapturePeak(const std::shared_ptr<Engine::AudioClip>& clip, float volume,
                    const std::shared_ptr<Engine::AudioMixerGroup>& group = nullptr) {
        // A new name for each capture, so the sizes and the peak below never include an earlier
        // mix.
        const auto file = dir / ("capture-" + std::to_string(++captures) + ".raw");
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        // SDL reads the file name from the environment as it opens the disk driver, so the
        // variable has to be set first.
        EXPECT_TRUE(Engine::AudioDevice::Open("disk"));
        EXPECT_EQ(Engine::AudioDevice::DriverName(), "disk");
        auto source = Engine::GameObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
        source->SetOutputAudioMixerGroup(group);
        source->SetClip(clip);
        source->SetVolume(volume);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        while (source->IsPlaying()) std::this_thread::yield();  // a non-looping clip ends by itself
        // The channel can end before its last samples are in the file, so the wait below asks for
        // growth beyond this size.
        const auto mixedUntilTheEnd = FileSize(file);
        while (FileSize(file) <= mixedUntilTheEnd) std::this_thread::yield();  // the buffer after it is written
        // Closing stops the writing, so the file is complete when it is read.
        Engine::AudioDevice::Close();
        const std::string bytes = Engine::File::ReadFile(file).value_or("");
        int peak = 0;
        // Reads signed 16-bit samples and leaves out an odd last byte. Both channels are searched
        // alike, since only the largest level counts.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::int16_t sample;
            std::memcpy(&sample, &bytes[i], 2);
            // Widened to int first, so that the magnitude of -32768 fits.
            peak = std::max(peak, std::abs(int(sample)));
        }
        return peak;
    }

    // A file that does not exist yet counts as empty instead of throwing, which lets the capture
    // poll it.
    static std::uintmax_t FileSize(const std::filesystem::path& file) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        return error ? 0 : size;
    }
    // Half the reference level gives 20 * log10(0.5), about -6.02. A level of 0 has no finite
    // result, so silence is checked on the peak itself.
    static double Decibels(int level, int reference) { return 20.0 * std::log10(double(level) / double(reference)); }

    std::filesystem::path dir;
    int captures = 0;
};

TEST_F(AudioOutput, HalfVolumeIsSixDecibelsDownInTheCapturedMix) {
    auto clip = Sine(0.25f);
    const int full = CapturePeak(clip, 1.0f);
    const int half = CapturePeak(clip, 0.5f);
    // Full scale is 32767, so the peak should be near 16383. The assertion also keeps a silent
    // capture from becoming the reference of the ratio below.
    ASSERT_GT(full, 15000);  // amplitude 0.5 of 16-bit full scale
    EXPECT_NEAR(Decibels(half, full), -6.02, 0.3);
}

TEST_F(AudioOutput, GroupParametersAndTheListenerMultiplyDownToTheChannel) {
    auto mixer = Engine::AudioMixer::FromJson("Mixer", nlohmann::json::parse(R"({
        "groups": [{"path": "Master", "volume": "MasterVolume"}, {"path": "Master/Music", "volume": "MusicVolume"}],
        "parameters": {"MasterVolume": 0, "MusicVolume": 0}})"));
    auto music = mixer->FindMatchingGroups("Master/Music").at(0);
    auto clip = Sine(0.2f);
    const int full = CapturePeak(clip, 1.0f, music);
    mixer->SetFloat("MusicVolume", -6.0206f);
    mixer->SetFloat("MasterVolume", -6.0206f);
    Engine::AudioListener::SetVolume(0.5f);
    const int attenuated = CapturePeak(clip, 1.0f, music);
    // The two groups and the listener each halve the level: 1/8 is 20 * log10(0.125), about -18.06
    // dB, which shows that the three gains multiply.
    EXPECT_NEAR(Decibels(attenuated, full), -18.06, 0.5);
    // One silent group is enough, whatever the gains of its parent and the listener.
    mixer->SetFloat("MusicVolume", -80.0f);
    EXPECT_EQ(CapturePeak(clip, 1.0f, music), 0) << "-80 dB is silence";
}

TEST_F(AudioOutput, AMissingSoundDeviceFallsBackToTheDummyDriver) {
    Engine::Console::Capture console;
    ASSERT_TRUE(Engine::AudioDevice::Open("no-such-driver"));
    EXPECT_EQ(Engine::AudioDevice::DriverName(), "dummy");
    EXPECT_TRUE(console.Contains("using the dummy driver", Engine::LogType::Warning));

    auto source = Engine::GameObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
    source->SetClip(Sine(0.1f));
    source->Play();
    EXPECT_TRUE(source->IsPlaying()) << "plays, silently";
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    const float pausedAt = source->Time();
    // A paused source must not move on with the frame, so its time is compared with the one read
    // before the step.
    Engine::Application::StepFrame(0.03f);
    EXPECT_FLOAT_EQ(source->Time(), pausedAt);
    source->UnPause();
    source->SetLoop(true);
    // 0.25 s is two and a half times the clip's 0.1 s, so without the loop the source would have
    // ended.
    Engine::Application::StepFrame(0.25f);
    // The mixer ends a channel on SDL's own clock: let that pass the clip's end too.
    for (const Uint64 until = SDL_GetTicks64() + 250; SDL_GetTicks64() < until;) std::this_thread::yield();
    EXPECT_TRUE(source->IsPlaying()) << "a loop set while playing goes on past the clip's end";
    // The time wraps at the clip's length and does not add up over the rounds.
    EXPECT_LT(source->Time(), 0.1f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // Stop rewinds to the start, whereas Pause above kept the position.
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(AudioOutput, EverySourcePlaysOnItsOwnChannel) {
    ASSERT_TRUE(Engine::AudioDevice::Open("dummy"));
    // One second is long enough for the first sources to be still playing when the last one has
    // started.
    auto clip = Sine(1.0f);
    std::vector<Engine::Handle<Engine::AudioSource>> sources;
    for (int i = 0; i < 40; ++i) {  // more than the mixer's first allocation
        sources.push_back(Engine::GameObject::Create("Speaker")->AddComponent<Engine::AudioSource>());
        sources.back()->SetClip(clip);
        sources.back()->Play();
    }
    for (auto& source : sources) EXPECT_TRUE(source->IsPlaying());
    // Stopping one source must leave its neighbour alone, which would fail if the two shared a
    // channel.
    sources[3]->Stop();
    EXPECT_FALSE(sources[3]->IsPlaying());
    EXPECT_TRUE(sources[4]->IsPlaying());
}

}  // namespace AudioOutputTest
