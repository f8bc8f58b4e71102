#pragma once
// An audio mixer asset: a tree of groups and exposed float parameters in
// decibels that set the groups' volumes. Read from JSON:
//
//   { "groups": [ {"path": "Master"},
//                 {"path": "Master/Music", "volume": "MusicVolume"} ],
//     "parameters": { "MusicVolume": 0 } }
//
// Every group but the first root names an existing parent by its path; a
// group's "volume" names an exposed parameter, whose value (the listed
// default until SetFloat) attenuates it. Setting a parameter reaches every
// playing source at once.
//
// Main thread only.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Audio/AudioMixerGroup.h"
#include "Engine/Core/Object.h"

namespace Engine {

class AudioMixer : public Object, public std::enable_shared_from_this<AudioMixer> {
public:
    // Throws FormatException, naming `name`, for a malformed document: a
    // group without a path, a duplicate path, a missing parent, a volume
    // naming no parameter, a parameter that is not a number.
    static std::shared_ptr<AudioMixer> FromJson(std::string name, const nlohmann::json& document);
    // A built-in resource (Engine::Resources) by path; none when it does not
    // exist. Throws FormatException when it is malformed.
    static std::shared_ptr<AudioMixer> Load(std::string_view resourcePath);

    // Groups whose path is `subPath` or lies below it, in document order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    // False for a parameter the mixer does not expose.
    bool SetFloat(const std::string& name, float decibels);
    bool GetFloat(const std::string& name, float& decibels) const;

private:
    AudioMixer() = default;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, float, std::less<>> _parameters;
};

}  // namespace Engine
