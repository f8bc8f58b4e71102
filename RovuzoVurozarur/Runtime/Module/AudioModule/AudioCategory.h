#pragma once
// AudioCategory: the channels of one category, on the object "Audio Category
// - <group>" under the module's root, routed to the mixer group
// "Master/<type>" (else "Master").
//
// Play takes the first channel slot that is empty or free; when all are
// busy, the one that has played longest (the earlier on a tie) is taken
// over. A disabled category that stops its channels on disable refuses to
// play (music keeps playing silently instead: the module turns that off).
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioMixer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioAgent.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/AudioGroupConfig.h"

namespace RovuzoVurozarur {

class AudioCategory {
public:
    AudioCategory(int maxChannel, std::shared_ptr<Engine::AudioMixer> audioMixer, AudioGroupConfig audioGroupConfig);
    AudioCategory(const AudioCategory&) = delete;
    AudioCategory& operator=(const AudioCategory&) = delete;

    // A slot may be empty (AddAudio).
    std::vector<std::unique_ptr<AudioAgent>> AudioAgents;

    bool StopAgentsOnDisable() const { return _stopAgentsOnDisable; }
    void SetStopAgentsOnDisable(bool stop) { _stopAgentsOnDisable = stop; }
    const std::shared_ptr<Engine::AudioMixer>& AudioMixer() const { return _audioMixer; }
    const std::shared_ptr<Engine::AudioMixerGroup>& AudioMixerGroup() const { return _audioMixerGroup; }
    const AudioGroupConfig& GetAudioGroupConfig() const { return _audioGroupConfig; }
    Engine::Handle<Engine::GameObject> InstanceRoot() const { return _instanceRoot; }
    // The group's name ("Music"); the category type's name without a mixer.
    const std::string& GroupName() const { return _groupName; }
    bool Enable() const { return _bEnable; }
    // Turning it off stops every channel at once when StopAgentsOnDisable.
    void SetEnable(bool enable);

    void AddAudio(int num);
    AudioAgent* Play(const std::string& path, bool bAsync, bool bInPool = false);
    void Stop(bool fadeout);
    void Update(float elapseSeconds);

private:
    std::shared_ptr<Engine::AudioMixer> _audioMixer;
    std::shared_ptr<Engine::AudioMixerGroup> _audioMixerGroup;
    AudioGroupConfig _audioGroupConfig;
    int _maxChannel;
    bool _bEnable = true;
    bool _stopAgentsOnDisable = true;
    Engine::Handle<Engine::GameObject> _instanceRoot;
    std::string _groupName;
};

}  // namespace RovuzoVurozarur
