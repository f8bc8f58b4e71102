// The audio module's per-frame update with 32 playing channels (one sound
// category of 32, each looping the sample clip "Theme" on SDL's dummy
// driver): each channel checks its state and asks its source whether it still
// plays. The reference does comparable work straight on the mixer: a plain
// loop that sets the volume of 32 playing SDL mixer channels.
//
// BM_AudioModuleUpdate's time per iteration is the cost of one frame's audio
// update; its counter frame_share_16ms is that time over a 16 ms frame (a
// plain fraction, printed with an SI prefix: "48u" is 0.0048 %).
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioModule.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

namespace {

namespace fs = std::filesystem;
using namespace RovuzoVurozarur;
using Engine::Bundles::BundleSystem;

constexpr int kPlaying = 32;

// The sample content packed as the built-in v13 and set up offline, and an
// audio module whose sound category has 32 channels, all playing.
struct Setup {
    fs::path dir = fs::temp_directory_path() / ("audio-update-bench-" + std::to_string(::getpid()));
    AudioModule* audio = nullptr;

    Setup() {
        Engine::Console::SetEcho(false);
        Engine::Application::ResetForTests();
        Engine::AudioDevice::Open("dummy");
        const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
        Engine::Bundles::Build::PackageBuilder::Build(
            {fs::path(SHELL_SOURCE_DIR) / "samples" / "Content", dir / "builtin" / "Mirrowen", "v13",
             Engine::File::ReadFile(build / "dev-signing/private.pem").value_or("")});
        BundleSystem::SetManifestPublicKey(Engine::File::ReadFile(build / "dev-signing/public.pem").value_or(""));
        BundleSystem::SetBuiltinRoot(dir / "builtin");
        BundleSystem::SetPersistentRoot(dir / "data");
        auto* resources = dynamic_cast<ResourceModule*>(ModuleSystem::GetModule<IResourceModule>());
        resources->Initialize();
        auto init = resources->InitPackage("Mirrowen");
        while (!init.IsCompleted()) Engine::Application::StepFrame(0.02f);
        auto update = resources->UpdatePackageManifestAsync("v13");
        while (!update->IsDone()) Engine::Application::StepFrame(0.02f);

        // The app's own audio settings and mixer, with the sound category grown to 32.
        Engine::Resources::SetRoot(fs::path(SHELL_SOURCE_DIR) / "app" / "Resources");
        nlohmann::json settings = {
            {"name", "Settings"},
            {"components",
             {{{"type", "RovuzoVurozarur.Settings"}, {"fields", {{"audioSetting", "Settings/AudioSetting"}}}}}}};
        Engine::Instantiate(Engine::ObjectTemplate(settings, "settings"));
        audio = dynamic_cast<AudioModule*>(ModuleSystem::GetModule<IAudioModule>());
        AudioCategory& sound = *audio->Category(AudioType::Sound);
        sound.AddAudio(kPlaying - static_cast<int>(sound.AudioAgents.size()));
        for (int i = 0; i < kPlaying; ++i) audio->Play(AudioType::Sound, "Theme", true);
    }
    ~Setup() {
        ModuleSystem::Shutdown();
        Engine::AudioDevice::Close();
        fs::remove_all(dir);
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_AudioModuleUpdate(benchmark::State& state) {
    AudioModule& audio = *TheSetup().audio;
    int playing = 0;
    for (auto& agent : audio.Category(AudioType::Sound)->AudioAgents) playing += agent && agent->IsPlaying();
    if (playing != kPlaying) state.SkipWithError("not every channel plays");
    for (auto _ : state) audio.Update(1.0f / 60.0f, 1.0f / 60.0f);
    state.counters["frame_share_16ms"] = benchmark::Counter(double(state.iterations()) * 0.016,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioModuleUpdate);

void BM_MixerChannelVolumeLoop(benchmark::State& state) {
    TheSetup();  // the same 32 channels play
    int volume = 0;
    for (auto _ : state) {
        volume = (volume + 1) & 127;
        for (int channel = 0; channel < kPlaying; ++channel) Mix_Volume(channel, volume);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MixerChannelVolumeLoop);

}  // namespace

BENCHMARK_MAIN();
