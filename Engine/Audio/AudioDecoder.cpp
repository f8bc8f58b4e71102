/*
 * Recognises a sound by its first bytes and decodes it into a clip. WAV goes to AudioClip's own
 * reader; AIFF, Ogg and MPEG go through the mixer. For those the announced length is checked
 * first, the mixer decodes the whole sound into a chunk, the chunk is measured again, and an SDL
 * audio stream turns it into floats. The audio device must be open before the mixer path begins,
 * since its format decides what the chunk holds.
 */
#include "Engine/Audio/AudioDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/Exception.h"

namespace Engine {
namespace {

// False when the bytes end before the text does, so callers need no length check of their own.
bool StartsWith(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

std::uint32_t BigEndian(const std::uint8_t* p, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | p[i];
    return value;
}

// An 80-bit IEEE 754 extended number, big-endian (AIFF's sample rate).
double Extended(const std::uint8_t* p) {
    const int exponent = static_cast<int>(BigEndian(p, 2) & 0x7FFF);
    const double mantissa = static_cast<double>(BigEndian(p + 2, 4)) * 4294967296.0 + BigEndian(p + 6, 4);
    // The mantissa is a 64-bit integer with its top bit worth 1, hence the extra 63. For 44100 Hz
    // the exponent is 16398 and the mantissa 44100 * 2^48, so ldexp scales by 2^-48 and gives
    // 44100.
    const double value = exponent == 0 ? 0.0 : std::ldexp(mantissa, exponent - 16383 - 63);
    return (p[0] & 0x80) ? -value : value;
}

// What an AIFF file's COMM chunk announces, checked before the mixer reads
// it (the mixer sizes its buffers from it).
void CheckAiff(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Starts after the 12 bytes of FORM, size and type. The first COMM chunk found decides.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = BigEndian(&bytes[at + 4], 4);
        if (StartsWith(bytes, at, "COMM")) {
            // The fields read take 18 bytes: channels 2, frames 4, sample size 2, rate 10. Longer
            // COMM chunks are accepted and the rest is ignored.
            if (size < 18 || at + 8 + 18 > bytes.size())
                throw Exception("Audio clip '" + name + "' is not a supported AIFF file: its COMM chunk is short.");
            const std::uint8_t* comm = &bytes[at + 8];
            // Signed, so 0xFFFF becomes -1 and fails the channel check.
            const auto channels = static_cast<std::int16_t>(BigEndian(comm, 2));
            const double frames = BigEndian(comm + 2, 4);
            const double frequency = Extended(comm + 8);
            AudioClip::CheckAnnounced(name, frequency, channels, frames);
            // A low-rate file can be small as announced yet grow when resampled, so the device's
            // format is checked as well. CheckAnnounced must run first, as it rules out a zero
            // rate in this division.
            AudioClip::CheckConverted(name, frames / frequency, AudioDevice::Frequency, AudioDevice::Channels,
                                      sizeof(float));
            return;
        }
        // Leaving the loop here reports a missing COMM chunk instead of stepping past the end.
        if (size > bytes.size() - at - 8) break;
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    throw Exception("Audio clip '" + name + "' is not a supported AIFF file: it has no COMM chunk.");
}

// Ogg Vorbis and MPEG audio announce their length only to their decoders:
// the stream is opened as music of its own type (no other decoder tries it)
// and its duration checked before the mixer decodes it whole.
void CheckStreamLength(const std::string& name, const std::vector<std::uint8_t>& bytes, Mix_MusicType type) {
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 hands the stream to the mixer, which closes it even when loading fails.
    Mix_Music* music = in ? Mix_LoadMUSType_RW(in, type, 1) : nullptr;
    if (!music) throw Exception("Audio clip '" + name + "' is not a sound the decoders read: " + Mix_GetError());
    const double seconds = Mix_MusicDuration(music);
    // Freed before the checks below, which may throw.
    Mix_FreeMusic(music);
    // The mixer reports an unknown duration as a negative number, so that is refused along with
    // zero.
    if (!(seconds > 0)) throw Exception("Audio clip '" + name + "' announces no length.");
    // Frames are derived from the device's rate, so dividing by that rate gives the seconds back,
    // and the byte limit applies to the sound as the device would hold it.
    AudioClip::CheckAnnounced(name, AudioDevice::Frequency, AudioDevice::Channels, seconds * AudioDevice::Frequency);
}

// The mixer's decoders, then the chunk back to floats at the device's format.
std::shared_ptr<AudioClip> DecodeWithMixer(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                           AudioFileType type) {
    if (!AudioDevice::Open()) throw Exception("Audio clip '" + name + "' cannot be decoded: no audio device.");
    if (type == AudioFileType::Aiff) CheckAiff(name, bytes);
    if (type == AudioFileType::OggVorbis) CheckStreamLength(name, bytes, MUS_OGG);
    if (type == AudioFileType::Mpeg) CheckStreamLength(name, bytes, MUS_MP3);
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 1) : nullptr;
    if (!chunk) throw Exception("Audio clip '" + name + "' is not a sound the decoders read: " + Mix_GetError());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // alen is in bytes: with 16-bit stereo a frame is 4 bytes, so 8000 bytes are 2000 frames.
    const double frames = double(chunk->alen) / (SDL_AUDIO_BITSIZE(format) / 8 * channels);
    try {
        // A stream may hold more than it announced: held to the bounds before it doubles as floats.
        AudioClip::CheckAnnounced(name, frequency, channels, frames);
    } catch (...) {
        // The chunk is a plain pointer that nothing else frees when the check throws.
        Mix_FreeChunk(chunk);
        throw;
    }
    std::vector<float> data;
    // Rate and channels are the same on both sides, so only the sample format changes.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(format, Uint8(channels), frequency, AUDIO_F32SYS, Uint8(channels), frequency);
    if (stream) {
        SDL_AudioStreamPut(stream, chunk->abuf, int(chunk->alen));
        // Without the flush the stream may hold back its last samples, and the available count
        // would be short.
        SDL_AudioStreamFlush(stream);
        data.resize(std::size_t(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, data.data(), int(data.size() * sizeof(float)));
        // A failed read returns a negative count and leaves data empty. That case, like a stream
        // that could not be made, is refused below once the chunk is freed.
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
    // MPEG audio starts with an ID3 tag or eleven set bits: FF FB matches, while a JPEG's FF D8
    // does not, since D8 & E0 is C0.
    if (StartsWith(bytes, 0, "ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
        return AudioFileType::Mpeg;
    return AudioFileType::Unknown;
}

std::shared_ptr<AudioClip> AudioDecoder::Decode(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                                AudioFileType type) {
    // The signature decides and the declared type can only refuse: WAV bytes declared as Mpeg
    // throw here, before any decoder runs.
    const AudioFileType found = Detect(bytes);
    if (found == AudioFileType::Unknown || (type != AudioFileType::Unknown && type != found))
        throw Exception("Audio clip '" + name + "' is not a sound of the expected type.");
    // The mixer's FLAC decoder dereferences null on some damaged streams.
    if (found == AudioFileType::Flac) throw Exception("Audio clip '" + name + "' is FLAC, which is not read.");
    // WAV needs no audio device and keeps the file's own rate and channels.
    if (found == AudioFileType::Wav) return std::make_shared<AudioClip>(AudioClip::FromWav(name, bytes));
    return DecodeWithMixer(name, bytes, found);
}

}  // namespace Engine
