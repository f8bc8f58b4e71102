#pragma once
// AudioGroupConfig: one category's configuration in the audio settings: its
// starting volume, its channel count and its channels' roll-off and
// distances. `name` and `mute` are kept for the settings' readers; the
// module does not use them.
#include <cstdint>
#include <string>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Resources/SettingsFields.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/AudioType.h"

namespace RovuzoVurozarur {

struct AudioGroupConfig {
    std::string name;
    bool mute = false;
    float volume = 1.0f;
    std::int32_t agentHelperCount = 1;
    ::RovuzoVurozarur::AudioType AudioType = ::RovuzoVurozarur::AudioType::Sound;
    Engine::AudioRolloffMode audioRolloffMode = Engine::AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    const std::string& Name() const { return name; }
    bool Mute() const { return mute; }

    ENGINE_SETTINGS_FIELDS(name, mute, volume, agentHelperCount, AudioType, audioRolloffMode, minDistance, maxDistance)
};

}  // namespace RovuzoVurozarur
