#pragma once
// AudioSetting: the settings asset of the audio module, held by the boot
// scene's Settings component: one AudioGroupConfig per category. Its values
// are data of the boot scene's asset, not code. It sits beside Settings,
// with the configuration and category types it is made of, so that Settings
// holds it without including the audio module, which reads Settings.
#include <vector>

#include "Engine/Resources/SettingsFields.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/AudioGroupConfig.h"

namespace RovuzoVurozarur {

class AudioSetting {
public:
    std::vector<AudioGroupConfig> audioGroupConfigs;

    ENGINE_SETTINGS_FIELDS(audioGroupConfigs)
};

}  // namespace RovuzoVurozarur
