#pragma once
// Constant: fixed texts shared across the framework.
//
// Constant::Setting holds the preference keys of the player settings, shared
// by the audio module and the boot. The two sound-group keys are formats:
// "{0}" is the sound group's name.
#include <string_view>

namespace RovuzoVurozarur::Constant::Setting {

inline constexpr std::string_view Language = "Setting.Language";
inline constexpr std::string_view SoundGroupMuted = "Setting.{0}Muted";
inline constexpr std::string_view SoundGroupVolume = "Setting.{0}Volume";
inline constexpr std::string_view MusicMuted = "Setting.MusicMuted";
inline constexpr std::string_view MusicVolume = "Setting.MusicVolume";
inline constexpr std::string_view SoundMuted = "Setting.SoundMuted";
inline constexpr std::string_view SoundVolume = "Setting.SoundVolume";
inline constexpr std::string_view UISoundMuted = "Setting.UISoundMuted";
inline constexpr std::string_view UISoundVolume = "Setting.UISoundVolume";
inline constexpr std::string_view VibrateMuted = "Setting.VibrateMuted";

}  // namespace RovuzoVurozarur::Constant::Setting
