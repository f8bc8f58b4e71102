/*
 * Builds a tree of groups from JSON and turns decibel parameters into linear gains. The values
 * live in the mixer, and a group looks its own up by name whenever its gain is asked for, so
 * nothing is cached in the tree. SetFloat therefore only stores the value and has the playing
 * sources recompute their volumes.
 */
#include "Engine/Audio/AudioMixer.h"

#include <cmath>

#include "Engine/Audio/Detail/Channels.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/Resources.h"

namespace Engine {

ENGINE_REGISTER_CLASS(AudioMixer, Object);

AudioMixerGroup::AudioMixerGroup(const AudioMixer& mixer, std::string path, const AudioMixerGroup* parent,
                                 std::string volumeParameter)
    : _mixer(mixer), _path(std::move(path)), _parent(parent), _volumeParameter(std::move(volumeParameter)) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a root such as "Master" keeps
    // its whole path as its name.
    _name = _path.substr(_path.rfind('/') + 1);
}

// Walks from this group up to the root, multiplying as it goes: -6 dB under a parent at -20 dB
// gives about 0.5 x 0.1 = 0.05. A group without a parameter counts as 1.
float AudioMixerGroup::Gain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* group = this; group; group = group->_parent) {
        float decibels = 0.0f;
        if (group->_volumeParameter.empty() || !_mixer.GetFloat(group->_volumeParameter, decibels)) continue;
        // At -80 dB the formula would still give 0.0001; the cut-off makes it true silence.
        gain *= decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f);
    }
    return gain;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string name, const nlohmann::json& document) {
    // Built before the name is moved into the mixer below.
    const std::string bad = "Audio mixer '" + name + "' is malformed: ";
    if (!document.is_object()) throw FormatException(bad + "not a JSON object.");
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    mixer->SetName(std::move(name));
    // Parameters are read before the groups, whose volume names are checked against them.
    if (auto parameters = document.find("parameters"); parameters != document.end()) {
        if (!parameters->is_object()) throw FormatException(bad + "\"parameters\" is not an object.");
        for (const auto& [key, value] : parameters->items()) {
            if (!value.is_number()) throw FormatException(bad + "parameter '" + key + "' is not a number.");
            mixer->_parameters[key] = value.get<float>();
        }
    }
    auto groups = document.find("groups");
    if (groups == document.end() || !groups->is_array()) throw FormatException(bad + "no \"groups\" array.");
    for (const auto& group : *groups) {
        if (!group.is_object() || !group.contains("path") || !group["path"].is_string())
            throw FormatException(bad + "a group has no \"path\".");
        std::string path = group["path"].get<std::string>();
        std::string volume;
        if (group.contains("volume")) {
            if (!group["volume"].is_string() || !mixer->_parameters.contains(group["volume"].get<std::string>()))
                throw FormatException(bad + "group '" + path + "' names a volume that is not a parameter.");
            volume = group["volume"].get<std::string>();
        }
        // Only groups already listed are searched, so a parent must come before its children. For
        // "Master/Music" the part before the last slash, "Master", is looked up; a path without a
        // slash becomes a root with a null parent.
        const AudioMixerGroup* parent = nullptr;
        const auto slash = path.rfind('/');
        for (const auto& existing : mixer->_groups) {
            if (existing->Path() == path) throw FormatException(bad + "group '" + path + "' is listed twice.");
            if (slash != std::string::npos && existing->Path() == std::string_view(path).substr(0, slash))
                parent = existing.get();
        }
        if (path.empty() || (slash != std::string::npos && !parent))
            throw FormatException(bad + "group '" + path + "' has no parent group.");
        // Each group is allocated on its own, so the parent pointers stay valid while the vector
        // grows.
        mixer->_groups.push_back(std::make_unique<AudioMixerGroup>(*mixer, std::move(path), parent, std::move(volume)));
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view resourcePath) {
    auto text = Resources::LoadText(resourcePath);
    if (!text) return nullptr;
    // With exceptions turned off, a syntax error comes back as a discarded value, reported here
    // with the resource path.
    nlohmann::json document = nlohmann::json::parse(text->Text(), nullptr, false);
    if (document.is_discarded())
        throw FormatException("Audio mixer '" + std::string(resourcePath) + "' is malformed: not JSON.");
    return FromJson(text->Name(), document);
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    auto self = shared_from_this();
    for (const auto& group : _groups) {
        std::string_view path = group->Path();
        // The slash check keeps matches to whole path parts: "Master" finds "Master/Music" but not
        // "MasterBus".
        if (path == subPath ||
            (path.size() > subPath.size() && path.starts_with(subPath) && path[subPath.size()] == '/'))
            found.emplace_back(self, group.get());  // shares the mixer's lifetime
    }
    return found;
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) return false;
    it->second = decibels;
    // Must follow the store, because the refresh reads the value back through GetFloat.
    Detail::AudioChannels::RefreshVolumes();
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) return false;
    decibels = it->second;
    return true;
}

}  // namespace Engine
