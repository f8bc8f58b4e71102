#include "Engine/Audio/AudioDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Bundles/Assets/AudioClip.h"
#include "Engine/Core/Exception.h"

namespace Engine {
namespace {

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

// The mixer's decoders, then the chunk back to floats at the device's format.
std::shared_ptr<AudioClip> DecodeWithMixer(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    if (!AudioDevice::Open()) throw Exception("Audio clip '" + name + "' cannot be decoded: no audio device.");
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 1) : nullptr;
    if (!chunk) throw Exception("Audio clip '" + name + "' is not a sound the decoders read: " + Mix_GetError());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    std::vector<float> data;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(format, Uint8(channels), frequency, AUDIO_F32SYS, Uint8(channels), frequency);
    if (stream) {
        SDL_AudioStreamPut(stream, chunk->abuf, int(chunk->alen));
        SDL_AudioStreamFlush(stream);
        data.resize(std::size_t(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, data.data(), int(data.size() * sizeof(float)));
        data.resize(got > 0 ? std::size_t(got) / sizeof(float) : 0);
        SDL_FreeAudioStream(stream);
    }
    Mix_FreeChunk(chunk);
    if (data.empty()) throw Exception("Audio clip '" + name + "' holds no samples.");
    return std::make_shared<AudioClip>(AudioClip::FromSamples(name, channels, frequency, std::move(data)));
}

}  // namespace

AudioFileType AudioDecoder::Detect(const std::vector<std::uint8_t>& bytes) {
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) return AudioFileType::Wav;
    if (StartsWith(bytes, 0, "FORM") && (StartsWith(bytes, 8, "AIFF") || StartsWith(bytes, 8, "AIFC")))
        return AudioFileType::Aiff;
    if (StartsWith(bytes, 0, "OggS")) return AudioFileType::OggVorbis;
    if (StartsWith(bytes, 0, "fLaC")) return AudioFileType::Flac;
    if (StartsWith(bytes, 0, "ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
        return AudioFileType::Mpeg;
    return AudioFileType::Unknown;
}

std::shared_ptr<AudioClip> AudioDecoder::Decode(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                                AudioFileType type) {
    const AudioFileType found = Detect(bytes);
    if (found == AudioFileType::Unknown || (type != AudioFileType::Unknown && type != found))
        throw Exception("Audio clip '" + name + "' is not a sound of the expected type.");
    if (found == AudioFileType::Wav) return std::make_shared<AudioClip>(AudioClip::FromWav(name, bytes));
    return DecodeWithMixer(name, bytes);
}

}  // namespace Engine
