#pragma once
// AudioSetting: the settings asset of the audio module, held by the boot
// scene's Settings component: one AudioGroupConfig per category. Its values
// are data of the boot scene's asset, not code.
#include <vector>

#include "Engine/Resources/SettingsFields.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioGroupConfig.h"

namespace RovuzoVurozarur {

class AudioSetting {
public:
    std::vector<AudioGroupConfig> audioGroupConfigs;

    ENGINE_SETTINGS_FIELDS(audioGroupConfigs)
};

}  // namespace RovuzoVurozarur
