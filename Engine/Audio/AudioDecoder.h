#pragma once
// Decodes sound files into clips. WAV is read by the engine's own reader
// (integer and float PCM); AIFF, Ogg Vorbis, MPEG audio and FLAC by
// SDL2_mixer's decoders, which need the audio device (opened here when
// needed) and give the clip at the device's rate and channel count.
//
// A declared type must match the bytes' own signature, so a body of another
// kind is refused rather than guessed at; Unknown accepts any of them.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioFileType.h"

namespace Engine {

class AudioClip;

class AudioDecoder {
public:
    // Throws Engine::Exception naming `name` when the bytes are not a sound
    // of that type.
    static std::shared_ptr<AudioClip> Decode(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                             AudioFileType type = AudioFileType::Unknown);
    // The type the bytes' signature shows; Unknown when none matches.
    static AudioFileType Detect(const std::vector<std::uint8_t>& bytes);
};

}  // namespace Engine
