#pragma once
// Decodes sound files into clips. WAV is read by the engine's own reader
// (integer and float PCM); AIFF, Ogg Vorbis and MPEG audio by SDL2_mixer's
// decoders, which need the audio device (opened here when needed) and give
// the clip at the device's rate and channel count. FLAC is refused: the
// mixer's FLAC decoder crashes on some damaged streams.
//
// A declared type must match the bytes' own signature, so a body of another
// kind is refused rather than guessed at; Unknown accepts any of them.
//
// Every clip keeps to AudioClip's bounds. What a header announces is checked
// before anything is decoded: WAV's and AIFF's rate, channels and length;
// the length the Ogg Vorbis and MPEG decoders read from the stream. What
// the mixer then decoded is checked again before it is converted to floats
// (a stream may hold more than it announced).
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
    // of that type, or one out of the bounds.
    static std::shared_ptr<AudioClip> Decode(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                             AudioFileType type = AudioFileType::Unknown);
    // The type the bytes' signature shows; Unknown when none matches.
    static AudioFileType Detect(const std::vector<std::uint8_t>& bytes);
};

}  // namespace Engine
