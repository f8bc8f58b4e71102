#pragma once
// A clip converted to the device's sample format, as the mixer plays it.
// Sources share one conversion per clip while they hold it; the chunk is
// freed (halting any channel still on it) with its last holder.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace Engine {
class AudioClip;
}

namespace Engine::Detail {

class ClipChunk {
public:
    // None when the device is not open, the clip has no samples, or its
    // conversion would pass AudioClip::MaxBytes (logged).
    static std::shared_ptr<ClipChunk> Of(const std::shared_ptr<const AudioClip>& clip);
    ~ClipChunk();
    ClipChunk(const ClipChunk&) = delete;
    ClipChunk& operator=(const ClipChunk&) = delete;

    Mix_Chunk* Chunk() const { return _chunk; }

private:
    ClipChunk() = default;
    std::vector<std::uint8_t> _bytes;
    Mix_Chunk* _chunk = nullptr;
};

}  // namespace Engine::Detail
