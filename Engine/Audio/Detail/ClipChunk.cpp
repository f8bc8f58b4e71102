/*
 * Converts a clip's float samples to the open device's format and wraps the bytes as a mixer
 * chunk. Of first looks for a living conversion in a cache keyed by the clip's address, and
 * converts only when there is none. The cache holds weak references, so the sources alone decide
 * how long a chunk lives.
 */
#include "Engine/Audio/Detail/ClipChunk.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"

namespace Engine::Detail {
namespace {

struct Entry {
    std::weak_ptr<const AudioClip> clip;  // tells a reused address from the clip itself
    std::weak_ptr<ClipChunk> chunk;
};

std::map<const AudioClip*, Entry>& Cache() {
    static auto& cache = *new std::map<const AudioClip*, Entry>();  // leaked: ProcessState.h
    return cache;
}

}  // namespace

std::shared_ptr<ClipChunk> ClipChunk::Of(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->Samples() == 0) return nullptr;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Zero means that the mixer is not open, so there is no format to convert to.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;

    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();)  // drop conversions nobody holds
        it = it->second.chunk.expired() ? cache.erase(it) : std::next(it);
    auto found = cache.find(clip.get());
    if (found != cache.end() && found->second.clip.lock() == clip)
        if (auto chunk = found->second.chunk.lock()) return chunk;

    try {
        // Throws when the converted size would be too large; this becomes a logged error and a
        // null result, so Play just does nothing.
        AudioClip::CheckConverted(clip->Name(), clip->Length(), frequency, channels, SDL_AUDIO_BITSIZE(format) / 8);
    } catch (const Exception& error) {
        Console::Error(error.what());
        return nullptr;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(clip->Channels()), clip->Frequency(), format,
                                                 Uint8(channels), frequency);
    if (!stream) return nullptr;
    const auto& data = clip->Data();
    SDL_AudioStreamPut(stream, data.data(), int(data.size() * sizeof(float)));
    // Pushes out the samples the converter still holds back; without it the end of the clip could
    // be missing.
    SDL_AudioStreamFlush(stream);
    std::shared_ptr<ClipChunk> chunk(new ClipChunk());
    chunk->_bytes.resize(std::size_t(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, chunk->_bytes.data(), int(chunk->_bytes.size()));
    SDL_FreeAudioStream(stream);
    if (got <= 0) return nullptr;
    chunk->_bytes.resize(std::size_t(got));
    // The mixer chunk points into _bytes without copying, so the vector must not be resized after
    // this.
    chunk->_chunk = Mix_QuickLoad_RAW(chunk->_bytes.data(), Uint32(chunk->_bytes.size()));
    if (!chunk->_chunk) return nullptr;
    cache[clip.get()] = Entry{clip, chunk};
    return chunk;
}

// Runs before _bytes is destroyed, so the mixer has let go of the memory by the time it is freed.
ClipChunk::~ClipChunk() {
    // Halts any channel still playing it; the bytes are ours, not the chunk's.
    if (_chunk) Mix_FreeChunk(_chunk);
}

}  // namespace Engine::Detail
