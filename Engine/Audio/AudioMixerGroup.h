#pragma once
// One group of an AudioMixer: a node of the mixer's tree, named by its path
// ("Master/Music"). Sources routed to it play at its gain, which is the gain
// of its own volume parameter times that of every group above it.
//
// Owned by its mixer; a handle to a group keeps the mixer alive.
// Main thread only.
#include <string>

namespace Engine {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(const AudioMixer& mixer, std::string path, const AudioMixerGroup* parent,
                    std::string volumeParameter);

    // The last part of the path ("Music").
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    const AudioMixerGroup* Parent() const { return _parent; }
    // Properties read Name() / SetName(v); audioMixer() stays lower case: a member
    // named AudioMixer would hide that type in the class.
    const AudioMixer& audioMixer() const { return _mixer; }
    // The exposed parameter (in dB) that sets this group's volume; empty for
    // a group at full volume.
    const std::string& VolumeParameter() const { return _volumeParameter; }
    // Linear gain down the path: 1 at 0 dB, 0.5 at about -6 dB, 0 at -80 dB or below.
    float Gain() const;

private:
    const AudioMixer& _mixer;
    std::string _path;
    std::string _name;
    const AudioMixerGroup* _parent;
    std::string _volumeParameter;
};

}  // namespace Engine
