/*
 * Fills a pooled clip record and empties it again, disposing the handle only when the record owns
 * it.
 */
#include "RovuzoVurozarur/Runtime/Module/AudioModule/AudioData.h"

#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(AudioData, MemoryObject);

AudioData* AudioData::Alloc(std::shared_ptr<Engine::Bundles::AssetHandle> assetHandle, bool inPool) {
    AudioData* data = MemoryPool::Alloc<AudioData>();
    data->_assetHandle = std::move(assetHandle);
    data->_inPool = inPool;
    return data;
}

void AudioData::DeAlloc(AudioData* audioData) {
    if (audioData) MemoryPool::Dealloc(audioData);
}

void AudioData::RecycleToPool() {
    // The flag must be read before it is cleared below; for a pooled clip only this record's
    // reference goes, and the pool's handle stays loaded.
    if (_assetHandle && !_inPool) _assetHandle->Dispose();
    _assetHandle.reset();
    _inPool = false;
}

}  // namespace RovuzoVurozarur
