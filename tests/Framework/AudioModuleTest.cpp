// The audio module over the packed sample clips: the player's volumes and
// switches as the next start reads them, the mixer in decibels, taking over
// a busy channel, the fade-out before the pending clip, and the clip pool.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AudioModuleTestSupport.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Prefs.h"

namespace AudioTesting {
namespace {

// Ties one volume's preference key and mixer parameter to its setter and getter as member
// pointers, so a single loop can put the volumes through the same checks.
struct VolumeCase {
    const char* key;
    const char* parameter;
    void (AudioModule::*set)(float);
    float (AudioModule::*get)() const;
};

// The voice volume is left out because it has no stored preference; it gets a test of its own
// below.
const VolumeCase kStoredVolumes[] = {
    {"Setting.MusicVolume", "MusicVolume", &AudioModule::SetMusicVolume, &AudioModule::MusicVolume},
    {"Setting.SoundVolume", "SoundVolume", &AudioModule::SetSoundVolume, &AudioModule::SoundVolume},
    {"Setting.UISoundVolume", "UISoundVolume", &AudioModule::SetUISoundVolume, &AudioModule::UISoundVolume},
};

TEST_F(AudioModuleTest, VolumesAreClampedSetInDecibelsAndStoredForTheNextStart) {
    // The expected decibels are 20 * log10(stored): 0.5 gives -6.0206, 1 gives 0 and 0.0001 gives
    // -80. Zero and negative input is raised to 0.0001, which keeps the logarithm finite, and 2.0
    // is cut to 1 so that a volume cannot amplify.
    struct {
        float given, stored, decibels;
    } const values[] = {{0.0f, 0.0001f, -80.0f},
                        {-3.0f, 0.0001f, -80.0f},
                        {2.0f, 1.0f, 0.0f},
                        {0.5f, 0.5f, -6.0206f},
                        {0.0001f, 0.0001f, -80.0f}};
    for (const VolumeCase& c : kStoredVolumes) {
        for (const auto& v : values) {
            (audio->*c.set)(v.given);
            EXPECT_FLOAT_EQ((audio->*c.get)(), v.stored) << c.key << " " << v.given;
            EXPECT_NEAR(Parameter(c.parameter), v.decibels, 1e-3) << c.key << " " << v.given;
            ReopenPrefs();
            // The fallback of -1 lies outside the clamped range, so a key that was not written
            // cannot pass for a stored volume.
            EXPECT_FLOAT_EQ(Utility::Prefs::GetFloat(c.key, -1.0f), v.stored) << c.key << " " << v.given;
        }
    }
}

TEST_F(AudioModuleTest, VoiceVolumeReachesTheMixerEvenWhenOffAndIsNotStored) {
    // Switching voice off first is the point of the test: unlike the music volume, this one goes
    // to the mixer whatever the switch says.
    audio->SetVoiceEnable(false);
    audio->SetVoiceVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->VoiceVolume(), 0.5f);
    EXPECT_NEAR(Parameter("VoiceVolume"), -6.0206f, 1e-3);
    ReopenPrefs();
    EXPECT_FALSE(Utility::Prefs::HasKey("Setting.VoiceVolume"));
}

TEST_F(AudioModuleTest, MusicSwitchSilencesTheMixerAndAVolumeSetWhileOffWaitsForTheSwitch) {
    audio->SetMusicVolume(0.5f);
    audio->SetMusicEnable(false);
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), -80.0f);
    // While music is off, the new volume changes what the getter answers but not the mixer, which
    // must stay at -80 or the music would be heard again.
    audio->SetMusicVolume(0.1f);
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), -80.0f);
    audio->SetMusicEnable(true);
    // Switching on applies the latest volume: 0.1 gives -20 dB. The 0.5 set before the switch-off
    // would have given about -6 dB.
    EXPECT_NEAR(Parameter("MusicVolume"), -20.0f, 1e-3);
}

TEST_F(AudioModuleTest, SwitchesAreStoredAsEnableFlagsOneMeaningOn) {
    // The keys say Muted, yet 1 is stored for on and 0 for off. Reading them as mute flags would
    // turn the player's choices round.
    struct {
        const char* key;
        std::function<void(bool)> set;
        std::function<bool()> get;
    } const switches[] = {
        {"Setting.MusicMuted", [&](bool on) { audio->SetMusicEnable(on); }, [&] { return audio->MusicEnable(); }},
        {"Setting.SoundMuted", [&](bool on) { audio->SetSoundEnable(on); }, [&] { return audio->SoundEnable(); }},
        {"Setting.UISoundMuted", [&](bool on) { audio->SetUISoundEnable(on); }, [&] { return audio->UISoundEnable(); }},
        {"Setting.VibrateMuted", [&](bool on) { audio->SetVibrateEnable(on); }, [&] { return audio->VibrateEnable(); }},
    };
    for (const auto& s : switches) {
        for (bool on : {false, true}) {
            s.set(on);
            EXPECT_EQ(s.get(), on) << s.key;
            ReopenPrefs();
            // The fallback of -1 tells a missing key from a stored 0, which matters for the off
            // case.
            EXPECT_EQ(Utility::Prefs::GetInt(s.key, -1), on ? 1 : 0) << s.key;
        }
    }
    // The voice switch changes the running module but leaves no key behind, so the next start
    // cannot read it back.
    audio->SetVoiceEnable(false);
    EXPECT_FALSE(audio->VoiceEnable());
    EXPECT_FALSE(Utility::Prefs::HasKey("Setting.VoiceMuted"));
}

TEST_F(AudioModuleTest, DisabledSoundStopsItsChannelsAndRefusesWhileDisabledMusicPlaysOnSilently) {
    // Both clips loop, so neither can reach its end by itself and blur what the switches did.
    AudioAgent* sound = audio->Play(AudioType::Sound, "Theme", true);
    AudioAgent* music = audio->Play(AudioType::Music, "Theme", true);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);
    audio->SetSoundEnable(false);
    audio->SetMusicEnable(false);
    // No frame runs between the switch and this check: the sound channel has to be stopped within
    // SetSoundEnable itself.
    EXPECT_EQ(sound->RuntimeState(), AudioAgentRuntimeState::End);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(audio->Play(AudioType::Sound, "Pop"), nullptr);
    // Switching music off silences it in the mixer and leaves its channel running. That is why
    // switching it on again needs no new Play and the same agent is still in the Playing state.
    EXPECT_TRUE(music->IsPlaying());
    audio->SetMusicEnable(true);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->RuntimeState(), AudioAgentRuntimeState::Playing);
}

// A clip still loading when its channel is stopped, or when its category is
// switched off, never starts; music, which plays on silently while off, does.
TEST_F(AudioModuleTest, AClipLoadingWhenItsChannelStopsOrItsCategoryGoesOffNeverPlays) {
    // The silence step gets both the module and the agent, so a case can act on the single channel
    // or on its whole category. The plays flag says whether the clip is still expected to start.
    struct Case {
        const char* what;
        AudioType type;
        std::function<void(AudioModule&, AudioAgent&)> silence;
        bool plays;
    };
    const Case cases[] = {
        {"stop", AudioType::Sound, [](AudioModule&, AudioAgent& agent) { agent.Stop(); }, false},
        {"stop with fade-out", AudioType::Sound, [](AudioModule&, AudioAgent& agent) { agent.Stop(true); }, false},
        {"category stop", AudioType::Voice, [](AudioModule& m, AudioAgent&) { m.Stop(AudioType::Voice, false); },
         false},
        {"sound off", AudioType::Sound, [](AudioModule& m, AudioAgent&) { m.SetSoundEnable(false); }, false},
        {"UI sound off", AudioType::UISound, [](AudioModule& m, AudioAgent&) { m.SetUISoundEnable(false); }, false},
        {"voice off", AudioType::Voice, [](AudioModule& m, AudioAgent&) { m.SetVoiceEnable(false); }, false},
        {"music off", AudioType::Music, [](AudioModule& m, AudioAgent&) { m.SetMusicEnable(false); }, true},
    };
    for (const Case& c : cases) {
        // Each case loads the clip afresh.
        audio->Restart();
        // The unload follows Restart because a clip still held by a channel would not count as
        // unused. A clip left in memory could be ready at once and skip the Loading state that the
        // case depends on.
        auto unload = BundleSystem::DefaultPackage()->UnloadUnusedAssetsAsync();
        ASSERT_TRUE(frames.Until("the unload", [&] { return unload->IsDone(); }));
        // The previous case may have left its category off, and Play answers null for a disabled
        // Sound, so the switches go back on before the next Play.
        audio->SetSoundEnable(true), audio->SetUISoundEnable(true), audio->SetVoiceEnable(true);
        audio->SetMusicEnable(true);
        AudioAgent* agent = audio->Play(c.type, "Theme", true, 1.0f, true);
        ASSERT_NE(agent, nullptr) << c.what;
        // The fifth argument of Play asks for loading in the background. Without this check, a
        // clip that was ready at once would make the case pass or fail for the wrong reason.
        ASSERT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::Loading) << c.what;
        c.silence(*audio, *agent);
        const auto loaded = [&] { return agent->RuntimeState() == AudioAgentRuntimeState::Playing; };
        if (c.plays) {
            EXPECT_TRUE(frames.Until("the clip playing", loaded)) << c.what;
            continue;
        }
        // That something does not happen cannot be waited for, so a fixed run of 60 frames gives
        // the load time to finish and a wrongly started clip time to show.
        for (int frame = 0; frame < 60; ++frame) ScaledFrame();
        EXPECT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::End) << c.what;
        EXPECT_FALSE(agent->IsPlaying()) << c.what;
        // A load that finishes after the stop must not leave its clip record on the ended channel.
        EXPECT_EQ(agent->GetAudioData(), nullptr) << c.what;
    }
}

// A stop during the fade-out before a pending clip drops that clip: the
// next clip asked for is the one that plays.
TEST_F(AudioModuleTest, AStopDuringATakeOverDropsThePendingClip) {
    AudioAgent* agent = audio->Play(AudioType::Music, "Theme", true);
    // Music has one channel, so this second Play cannot find a free one: it starts the fade-out of
    // Theme and leaves Pop pending.
    audio->Play(AudioType::Music, "Pop");
    ASSERT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    agent->Stop();
    // These frames would let Pop start if the stop had ended Theme but kept the pending request.
    for (int frame = 0; frame < 20; ++frame) ScaledFrame();
    EXPECT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::End);
    EXPECT_FALSE(agent->IsPlaying());
    // The ended channel is free again, so Click starts without a fade-out and its name can be
    // checked with no frame in between.
    EXPECT_EQ(audio->Play(AudioType::Music, "Click"), agent);
    EXPECT_EQ(ClipName(agent), "Click");
}

TEST_F(AudioModuleTest, BusyCategoryTakesOverTheChannelPlayingLongest) {
    AudioAgent* first = audio->Play(AudioType::Sound, "Theme", true);
    // The frame between the two starts gives the first channel the longer duration, which is what
    // the choice below is made by.
    ScaledFrame();
    AudioAgent* second = audio->Play(AudioType::Sound, "Theme", true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    ScaledFrame();
    ASSERT_GT(first->Duration(), second->Duration());

    // Both Sound channels are busy, so the third Play takes the one that has played longest. It
    // answers that agent at once, although the new clip has to wait for the fade-out.
    EXPECT_EQ(audio->Play(AudioType::Sound, "Theme"), first);
    EXPECT_EQ(first->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    EXPECT_EQ(second->RuntimeState(), AudioAgentRuntimeState::Playing);
    // The taken one starts over after its fade-out: the other is now the longest.
    ScaledFrame(AudioAgent::FADEOUT_DURATION);
    // The frame before only runs the fade-out timer down. The stop and the pending start come in
    // this one, so the first channel's duration begins again and falls below the second's.
    ScaledFrame();
    ASSERT_EQ(first->RuntimeState(), AudioAgentRuntimeState::Playing);
    ASSERT_LT(first->Duration(), second->Duration());
    EXPECT_EQ(audio->Play(AudioType::Sound, "Theme"), second);
}

TEST_F(AudioModuleTest, EqualDurationsTakeOverTheEarlierChannel) {
    AudioAgent* first = audio->Play(AudioType::Sound, "Theme", true);
    AudioAgent* second = audio->Play(AudioType::Sound, "Theme", true);
    // No frame runs between the two starts, so the durations are exactly equal. The tie must go to
    // the earlier channel; a search that let an equal duration replace its candidate would answer
    // the second.
    ASSERT_EQ(first->Duration(), second->Duration());
    EXPECT_EQ(audio->Play(AudioType::Sound, "Pop"), first);
}

TEST_F(AudioModuleTest, FadeOutRampsToSilenceThenPlaysOnlyTheLatestPendingClip) {
    AudioAgent* agent = audio->Play(AudioType::Music, "Theme", true, 0.8f);
    ASSERT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::Playing);
    audio->Play(AudioType::Music, "Click", false, 0.8f);
    EXPECT_EQ(audio->Play(AudioType::Music, "Pop", false, 0.8f), agent);  // replaces the pending Click
    EXPECT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::FadingOut);

    ScaledFrame(0.05f);
    // The fade-out lasts 0.2 s and scales the clip's own volume by the share of time left: after
    // 0.05 s that is 0.15 / 0.2 * 0.8 = 0.6.
    EXPECT_NEAR(agent->AudioResource()->Volume(), 0.15f / 0.2f * 0.8f, 1e-4);
    ScaledFrame(0.1f);
    // After 0.15 s in all, a quarter of the time is left: 0.05 / 0.2 * 0.8 = 0.2.
    EXPECT_NEAR(agent->AudioResource()->Volume(), 0.05f / 0.2f * 0.8f, 1e-4);
    ScaledFrame(0.06f);  // the timer runs out: silence
    EXPECT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    // The frames now add up to 0.21 s, past the end of the fade-out. The volume has to stop at 0
    // and not follow the timer below it.
    EXPECT_FLOAT_EQ(agent->AudioResource()->Volume(), 0.0f);
    EXPECT_EQ(ClipName(agent), "Theme");
    ScaledFrame(0.02f);  // the stop comes in the update after
    EXPECT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::Playing);
    EXPECT_EQ(ClipName(agent), "Pop");
    // The fade-out left the source at 0, so the new clip must set its own volume again or it would
    // play unheard.
    EXPECT_FLOAT_EQ(agent->AudioResource()->Volume(), 0.8f);
}

TEST_F(AudioModuleTest, FadeOutStandsStillWhileTheTimeScaleIsZero) {
    AudioAgent* agent = audio->Play(AudioType::Music, "Theme", true);
    audio->Play(AudioType::Music, "Pop");
    ASSERT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    Engine::Time::SetTimeScale(0.0f);
    // These frames add up to 1.5 s of unscaled time, far more than the 0.2 s fade-out, so a timer
    // fed with unscaled time would have finished long before.
    for (int i = 0; i < 30; ++i) ScaledFrame(0.05f);
    EXPECT_EQ(agent->RuntimeState(), AudioAgentRuntimeState::FadingOut);
    EXPECT_FLOAT_EQ(agent->AudioResource()->Volume(), 1.0f);
    EXPECT_EQ(ClipName(agent), "Theme");
    Engine::Time::SetTimeScale(1.0f);
    // Twelve frames of 0.02 s make 0.24 s: enough for the 0.2 s fade-out and for the later update
    // that stops Theme and starts Pop.
    for (int i = 0; i < 12; ++i) ScaledFrame(0.02f);
    EXPECT_EQ(ClipName(agent), "Pop");
}

TEST_F(AudioModuleTest, NoChannelSlotIsLoggedAndAnswersNone) {
    // Emptying the channel list leaves the category enabled, so the null answer below comes from
    // the lack of a channel and not from a switch.
    audio->Category(AudioType::Voice)->AudioAgents.clear();
    Engine::Console::Capture log;
    EXPECT_EQ(audio->Play(AudioType::Voice, "Pop"), nullptr);
    EXPECT_TRUE(log.Contains("Here is no channel to play audio Pop", Engine::LogType::Error));
}

TEST_F(AudioModuleTest, PooledPlayOfAPooledPathUsesThePoolsHandleAndKeepsIt) {
    audio->PutInAudioPool({"Pop"});
    // The pool fills over several frames, and the pooled handle can be read only once its path is
    // in the map.
    ASSERT_TRUE(frames.Until("the pooled clip", [&] { return audio->AudioClipPool().contains("Pop"); }));
    auto pooled = audio->AudioClipPool().at("Pop");
    // The last argument asks for the pool. As Pop is already there, the agent must share that
    // handle and not load one of its own.
    AudioAgent* agent = audio->Play(AudioType::Sound, "Pop", false, 1.0f, false, true);
    ASSERT_NE(agent->GetAudioData(), nullptr);
    EXPECT_EQ(agent->GetAudioData()->AssetHandle(), pooled);
    agent->Load("Theme", false);  // moves on once the clip has played
    agent->Stop();
    agent->Load("Theme", false);
    // The pool still owns this handle, so the agent's move from Pop to Theme must not release it;
    // the next pooled play would otherwise get a dead handle.
    EXPECT_TRUE(pooled->IsValid());
}

// Two pooled plays of one path loading at the same time (on two categories:
// a channel still loading has no clip yet, so its category would hand it
// out again): the second completion finds the path pooled by the first. It
// plays the pooled handle and gives its own back; once the pool is emptied
// nothing stays loaded.
TEST_F(AudioModuleTest, CompletedPooledLoadOfAnAlreadyPooledAddressSwitchesToThePooledHandle) {
    auto package = BundleSystem::DefaultPackage();
    // Other assets may be loaded already, so the end of the test compares with this count and not
    // with zero.
    const std::size_t loadedBefore = package->LoadedAssetCount();
    AudioAgent* first = audio->Play(AudioType::Sound, "Theme", true, 1.0f, true, true);
    AudioAgent* second = audio->Play(AudioType::Music, "Theme", true, 1.0f, true, true);
    ASSERT_TRUE(frames.Until("both agents playing", [&] {
        return first->RuntimeState() == AudioAgentRuntimeState::Playing &&
               second->RuntimeState() == AudioAgentRuntimeState::Playing;
    }));
    // The pool is keyed by path, so the second completion must not add an entry or replace the
    // handle the first agent is using.
    ASSERT_EQ(audio->AudioClipPool().size(), 1u);
    const auto pooled = audio->AudioClipPool().at("Theme");
    EXPECT_EQ(first->GetAudioData()->AssetHandle(), pooled);
    EXPECT_EQ(second->GetAudioData()->AssetHandle(), pooled);

    // The pool lets go of its handle and Restart clears the channels before the unload runs. Had
    // the second agent kept the handle it loaded itself, the clip would still be in use and the
    // count would stay above the starting one.
    audio->CleanSoundPool();
    audio->Restart();
    Await(package->UnloadUnusedAssetsAsync());
    EXPECT_EQ(package->LoadedAssetCount(), loadedBefore);
}

// The module's shut-down drops its channels with their categories; the clip
// records they held go back to the memory pool and give their handles back,
// instead of leaking with the clip still loaded.
TEST_F(AudioModuleTest, ShutDownGivesThePlayingChannelsClipsBack) {
    auto package = BundleSystem::DefaultPackage();
    const std::size_t loadedBefore = package->LoadedAssetCount();
    AudioAgent* sound = audio->Play(AudioType::Sound, "Theme", false);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->GetAudioData(), nullptr);
    ModuleSystem::Shutdown();
    // The module is gone after the shut-down, so the fixture's raw pointer is cleared and cannot
    // be followed by mistake.
    audio = nullptr;
    Await(package->UnloadUnusedAssetsAsync());
    EXPECT_EQ(package->LoadedAssetCount(), loadedBefore);
}

}  // namespace
}  // namespace AudioTesting
