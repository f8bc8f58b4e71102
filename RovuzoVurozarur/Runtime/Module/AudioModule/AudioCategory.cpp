/*
 * Builds a category's channels under one scene object and picks the channel that answers each play
 * request. The constructor resolves the mixer group first, because the object's name and the
 * channels' routing depend on it. Play either creates an agent in an empty slot or hands the path
 * to an existing one; Stop and Update pass over the same slots and skip the empty ones.
 */
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioCategory.h"

#include "Engine/Scene/Transform.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioData.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/IAudioModule.h"

namespace RovuzoVurozarur {

AudioCategory::AudioCategory(int maxChannel, std::shared_ptr<Engine::AudioMixer> audioMixer,
                             AudioGroupConfig audioGroupConfig)
    : _audioMixer(std::move(audioMixer)), _audioGroupConfig(std::move(audioGroupConfig)), _maxChannel(maxChannel) {
    if (_audioMixer) {
        auto groups =
            _audioMixer->FindMatchingGroups(std::string("Master/") + AudioTypeName(_audioGroupConfig.AudioType));
        if (groups.empty()) groups = _audioMixer->FindMatchingGroups("Master");
        if (!groups.empty()) _audioMixerGroup = groups.front();
    }
    _groupName = _audioMixerGroup ? _audioMixerGroup->Name() : AudioTypeName(_audioGroupConfig.AudioType);
    AudioAgents.reserve(32);
    _instanceRoot = Engine::GameObject::Create("Audio Category - " + _groupName);
    // The root comes from the module, which must have set it before it builds categories; without
    // one this object stays unparented.
    if (auto* module = ModuleSystem::GetModule<IAudioModule>())
        if (auto root = module->InstanceRoot()) _instanceRoot->transform().SetParent(&root->transform());
    for (int index = 0; index < maxChannel; ++index) {
        auto agent = std::make_unique<AudioAgent>();
        // The agent receives this category while it is still under construction, so the mixer
        // group, name and root are all set before the loop.
        agent->Init(*this, index);
        AudioAgents.push_back(std::move(agent));
    }
}

void AudioCategory::SetEnable(bool enable) {
    if (enable == _bEnable) return;
    _bEnable = enable;
    if (!enable && _stopAgentsOnDisable)
        for (auto& agent : AudioAgents)
            if (agent) agent->Stop(false);
}

void AudioCategory::AddAudio(int num) {
    _maxChannel += num;
    // These slots hold null until Play reaches one and creates its agent there.
    for (int i = 0; i < num; ++i) AudioAgents.emplace_back();
}

AudioAgent* AudioCategory::Play(const std::string& path, bool bAsync, bool bInPool) {
    if (!_bEnable && _stopAgentsOnDisable) return nullptr;
    // The slot count stands for "none chosen", and a longest of -1 lets even a channel with
    // duration 0 be picked.
    std::size_t chosen = AudioAgents.size();
    float longest = -1.0f;
    for (std::size_t i = 0; i < AudioAgents.size(); ++i) {
        const auto& agent = AudioAgents[i];
        if (!agent || !agent->GetAudioData() || !agent->GetAudioData()->AssetHandle() || agent->IsFree()) {
            chosen = i;
            break;
        }
        // The strict comparison keeps the earlier channel: busy channels with durations 3, 5 and 5
        // give index 1.
        if (agent->Duration() > longest) {
            longest = agent->Duration();
            chosen = i;
        }
    }
    if (chosen == AudioAgents.size()) {
        Log::Error("Here is no channel to play audio " + path);
        return nullptr;
    }
    auto& slot = AudioAgents[chosen];
    if (!slot)
        slot = AudioAgent::Create(path, bAsync, *this, bInPool);
    else
        slot->Load(path, bAsync, bInPool);
    return slot.get();
}

void AudioCategory::Stop(bool fadeout) {
    for (auto& agent : AudioAgents)
        if (agent) agent->Stop(fadeout);
}

void AudioCategory::Update(float elapseSeconds) {
    for (auto& agent : AudioAgents)
        if (agent) agent->Update(elapseSeconds);
}

}  // namespace RovuzoVurozarur
