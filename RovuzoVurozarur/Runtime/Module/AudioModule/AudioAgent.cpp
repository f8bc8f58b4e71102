/*
 * Runs one sound channel: an object with an AudioSource that loads a clip, plays it, fades it out
 * and then counts as free again. Load takes the clip from the pool, loads it at once or waits for
 * an asynchronous handle, and each way leads to OnLoaded, which starts the source. A request made
 * while the channel is busy waits in _pendingLoad, the newest replacing an older one, until
 * OnLoaded or the end of a fade starts it. Init comes before Load, and Update must keep being
 * called, since it advances fades and notices when a clip has ended.
 */
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioAgent.h"

#include "Engine/Assets/AudioClip.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Scene/Transform.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioCategory.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioData.h"
#include "RovuzoVurozarur/Runtime/Module/AudioModule/IAudioModule.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"

namespace RovuzoVurozarur {
namespace {

// Sums the local positions up the parent chain, translation only. Position and SetPosition both
// rely on this sum, so a change here affects both alike.
Engine::Vector3 WorldPosition(const Engine::Transform* transform) {
    Engine::Vector3 position;
    for (; transform; transform = transform->Parent()) {
        const Engine::Vector3& local = transform->LocalPosition();
        position = {position.x + local.x, position.y + local.y, position.z + local.z};
    }
    return position;
}

}  // namespace

// A channel dropped with its category (the module's shut-down) gives its clip
// record back to the pool like Destroy does; the record is not the pool's to free.
AudioAgent::~AudioAgent() {
    *_self = nullptr;
    AudioData::DeAlloc(_audioData);
}

std::unique_ptr<AudioAgent> AudioAgent::Create(const std::string& path, bool bAsync, AudioCategory& category,
                                               bool bInPool) {
    auto agent = std::make_unique<AudioAgent>();
    agent->Init(category, 0);
    agent->Load(path, bAsync, bInPool);
    return agent;
}

void AudioAgent::Init(AudioCategory& category, int index) {
    _audioModule = ModuleSystem::GetModule<IAudioModule>();
    _resourceModule = ModuleSystem::GetModule<IResourceModule>();
    const std::string& group = category.GroupName();
    _transform = Engine::GameObject::Create("Audio Agent Helper - " + group + " - " + std::to_string(index));
    if (auto root = category.InstanceRoot()) _transform->transform().SetParent(&root->transform());
    _transform->transform().SetLocalPosition({});
    _source = _transform->AddComponent<Engine::AudioSource>();
    _source->SetPlayOnAwake(false);
    std::shared_ptr<Engine::AudioMixerGroup> output = category.AudioMixerGroup();
    if (const auto& mixer = category.AudioMixer()) {
        // For group "Music" and index 2 this looks up "Master/Music/Music - 2". Without such a
        // group of its own, the channel plays through the category's mixer group.
        auto own = mixer->FindMatchingGroups("Master/" + group + "/" + group + " - " + std::to_string(index));
        if (!own.empty()) output = own.front();
    }
    _source->SetOutputAudioMixerGroup(output);
    const AudioGroupConfig& config = category.GetAudioGroupConfig();
    _source->SetRolloffMode(config.audioRolloffMode);
    _source->SetMinDistance(config.minDistance);
    _source->SetMaxDistance(config.maxDistance);
    _instanceId = _source->GetInstanceID();
}

// _volume keeps the wanted level apart from the source's, which a fade lowers for a while. A
// change during a fade is scaled down again by the next Update.
void AudioAgent::SetVolume(float volume) {
    _volume = volume;
    if (_source) _source->SetVolume(volume);
}

bool AudioAgent::IsFree() const { return !_source || _audioAgentRuntimeState == AudioAgentRuntimeState::End; }

float AudioAgent::Length() const {
    if (!_source || !_source->Clip()) return 0.0f;
    return _source->Clip()->Length();
}

Engine::Vector3 AudioAgent::Position() const {
    return _transform ? WorldPosition(&_transform->transform()) : Engine::Vector3();
}

void AudioAgent::SetPosition(const Engine::Vector3& position) {
    if (!_transform) return;
    Engine::Transform& transform = _transform->transform();
    // The wanted position less the parent's gives the local one: with the parent at x 10, a
    // request for x 12 sets local x 2.
    const Engine::Vector3 parent = WorldPosition(transform.Parent());
    transform.SetLocalPosition({position.x - parent.x, position.y - parent.y, position.z - parent.z});
}

bool AudioAgent::IsLoop() const { return _source && _source->Loop(); }

void AudioAgent::SetIsLoop(bool loop) {
    if (_source) _source->SetLoop(loop);
}

bool AudioAgent::IsPlaying() const { return _source && _source->IsPlaying(); }

void AudioAgent::Stop(bool fadeout) {
    if (!_source) return;
    // A stop means silence: no clip asked for before it plays after it.
    _pendingLoad.reset();
    // Nothing sounds yet while a clip loads, so there is nothing to fade and the channel is free
    // at once.
    if (_audioAgentRuntimeState == AudioAgentRuntimeState::Loading) {
        DropLoad();
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
        return;
    }
    if (fadeout)
        FadeOut();
    else
        Halt();
}

void AudioAgent::FadeOut() {
    _fadeoutTimer = FADEOUT_DURATION;
    _audioAgentRuntimeState = AudioAgentRuntimeState::FadingOut;
}

void AudioAgent::Halt() {
    if (_source) _source->Stop();
    _audioAgentRuntimeState = AudioAgentRuntimeState::End;
}

void AudioAgent::DropLoad() {
    // The move empties _loading before Dispose runs, so a completion that still arrives no longer
    // matches it and cannot start the clip.
    if (auto dropped = std::move(_loading)) dropped->Dispose();
}

void AudioAgent::Pause() {
    if (_source) _source->Pause();
}

void AudioAgent::UnPause() {
    if (_source) _source->UnPause();
}

void AudioAgent::Load(const std::string& path, bool bAsync, bool bInPool) {
    _inPool = bInPool;  // first: a load still in flight finishes under the new flag
    if (_audioAgentRuntimeState == AudioAgentRuntimeState::Loading ||
        _audioAgentRuntimeState == AudioAgentRuntimeState::Playing ||
        _audioAgentRuntimeState == AudioAgentRuntimeState::FadingOut) {
        // Only a playing clip needs a fade started here. A load in flight or a fade under way
        // already leads to the pending request by itself.
        const bool playing = _audioAgentRuntimeState == AudioAgentRuntimeState::Playing;
        _pendingLoad = LoadRequest{path, bAsync, bInPool};
        if (playing) FadeOut();
        return;
    }
    _duration = 0.0f;
    if (path.empty()) return;
    if (bInPool && _audioModule) {
        auto& pool = _audioModule->AudioClipPool();
        // A pooled clip starts within this call, even when bAsync is set.
        if (auto it = pool.find(path); it != pool.end()) {
            OnLoaded(it->second);
            return;
        }
    }
    if (!_resourceModule) {
        OnLoaded(nullptr);
        return;
    }
    if (!bAsync) {
        OnLoaded(_resourceModule->LoadAssetSyncHandle(path, Engine::TypeOf<Engine::AudioClip>()));
        return;
    }
    _audioAgentRuntimeState = AudioAgentRuntimeState::Loading;
    auto handle = _resourceModule->LoadAssetAsyncHandle(path, Engine::TypeOf<Engine::AudioClip>());
    std::weak_ptr<Engine::Bundles::AssetHandle> loading = handle;
    // The callback may outlive the channel, so it reaches it through the shared cell that the
    // destructor sets to null. It holds the handle weakly, so that the handle's own callback does
    // not keep it alive.
    handle->OnCompleted([self = _self, loading](Engine::AsyncOperation&) {
        auto loaded = loading.lock();
        if (!loaded) return;
        AudioAgent* agent = *self;
        if (agent && agent->_loading == loaded)
            agent->OnLoaded(std::move(loaded));
        else
            loaded->Dispose();  // the channel went, or was stopped, while its clip loaded
    });
    _loading = std::move(handle);
}

void AudioAgent::OnLoaded(std::shared_ptr<Engine::Bundles::AssetHandle> handle) {
    _loading.reset();
    if (handle && _inPool && _audioModule) {
        auto& pool = _audioModule->AudioClipPool();
        const std::string& address = handle->GetAssetInfo().Address;
        auto [it, added] = pool.emplace(address, handle);
        if (!added && it->second != handle) {
            // The pool holds this clip already: play its handle, give ours back.
            handle->Dispose();
            handle = it->second;
        }
    }
    if (_pendingLoad) {
        // The clip just loaded was overtaken by a newer request and is not played. In the pool it
        // stays for later use; otherwise its handle is given back. The state must be End before
        // Load runs, or Load would only queue the request again.
        if (handle && !_inPool) handle->Dispose();
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
        LoadRequest next = std::move(*_pendingLoad);
        _pendingLoad.reset();
        Load(next.Path, next.BAsync, next.BInPool);
        return;
    }
    if (!handle) {
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
        return;
    }
    AudioData::DeAlloc(_audioData);
    _audioData = AudioData::Alloc(handle, _inPool);
    auto clip = handle->GetAssetObject<Engine::AudioClip>();
    if (!_source) {
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
        return;
    }
    _source->SetClip(clip);
    if (clip) {
        _source->Play();
        _audioAgentRuntimeState = AudioAgentRuntimeState::Playing;
    } else {
        _audioAgentRuntimeState = AudioAgentRuntimeState::End;
    }
}

void AudioAgent::Update(float elapseSeconds) {
    if (_audioAgentRuntimeState == AudioAgentRuntimeState::FadingOut) {
        if (_fadeoutTimer > 0.0f) {
            _fadeoutTimer -= elapseSeconds;
            // Falls in a straight line with the time left: at half of FADEOUT_DURATION and a
            // _volume of 0.8, the source gets 0.4. Halt follows in the first Update that finds the
            // timer used up.
            if (_source) _source->SetVolume(_fadeoutTimer * _volume / FADEOUT_DURATION);
        } else {
            Halt();
            if (_pendingLoad) {
                LoadRequest next = std::move(*_pendingLoad);
                _pendingLoad.reset();
                Load(next.Path, next.BAsync, next.BInPool);
            }
            // Undoes the fade on the source, which the next clip uses too.
            if (_source) _source->SetVolume(_volume);
        }
    } else if (_audioAgentRuntimeState == AudioAgentRuntimeState::Playing) {
        if (_source && !_source->IsPlaying()) _audioAgentRuntimeState = AudioAgentRuntimeState::End;
    }
    _duration += elapseSeconds;
}

void AudioAgent::Destroy() {
    if (_transform) Engine::Destroy(_transform);
    _transform = nullptr;
    _source = nullptr;
    AudioData::DeAlloc(_audioData);
    // Cleared so that the destructor does not give the same record back a second time.
    _audioData = nullptr;
}

}  // namespace RovuzoVurozarur
