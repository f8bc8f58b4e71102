#pragma once
// The encodings a downloaded or packaged sound may come in. Unknown lets the
// decoder tell the format from the bytes.
namespace Engine {

enum class AudioFileType { Unknown = 0, Wav, Aiff, OggVorbis, Mpeg, Flac };

}  // namespace Engine
