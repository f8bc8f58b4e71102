/*
 * Implements the file and memory streams and the helpers that drain them. Both streams keep their
 * own position, which Seek sets unchecked; a position past the end simply reads as the end.
 */
#include "Engine/Bundles/ReadStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Engine/Core/Exception.h"

namespace Engine::Bundles {

FileReadStream::FileReadStream(const std::filesystem::path& path) {
    _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (_fd < 0 || ::fstat(_fd, &info) != 0) {
        // A constructor that throws never gets its destructor run, so the descriptor has to be
        // closed here.
        if (_fd >= 0) ::close(_fd);
        throw Exception("Cannot open file: " + path.string());
    }
    _length = static_cast<std::uint64_t>(info.st_size);
}

FileReadStream::~FileReadStream() { ::close(_fd); }

// Reads at an explicit offset and leaves the descriptor's own offset alone. A signal may interrupt
// the call before any data arrives, hence the retry. Fewer bytes than asked for is not an error.
std::size_t FileReadStream::Read(std::uint8_t* buffer, std::size_t count) {
    ssize_t read;
    do {
        read = ::pread(_fd, buffer, count, static_cast<off_t>(_position));
    } while (read < 0 && errno == EINTR);
    if (read < 0) throw Exception("Reading a file failed.");
    _position += static_cast<std::uint64_t>(read);
    return static_cast<std::size_t>(read);
}

void FileReadStream::Seek(std::uint64_t position) { _position = position; }

std::size_t MemoryReadStream::Read(std::uint8_t* buffer, std::size_t count) {
    if (_position >= _bytes.size()) return 0;
    // With 100 bytes held and the position at 90, asking for 16 gives 10. The test above keeps
    // this subtraction from wrapping.
    const std::size_t n = std::min<std::uint64_t>(count, _bytes.size() - _position);
    std::memcpy(buffer, _bytes.data() + _position, n);
    _position += n;
    return n;
}

void MemoryReadStream::Seek(std::uint64_t position) { _position = position; }

Bytes ReadToEnd(ReadStream& stream) {
    Bytes out;
    const std::uint64_t length = stream.Length();
    // Only saves reallocations: the loop ends when Read answers 0, whatever the length said.
    if (length > stream.Position()) out.reserve(length - stream.Position());
    std::uint8_t chunk[16384];
    while (std::size_t n = stream.Read(chunk, sizeof chunk)) out.insert(out.end(), chunk, chunk + n);
    return out;
}

Bytes ReadFileBytes(const std::filesystem::path& path) {
    FileReadStream stream(path);
    return ReadToEnd(stream);
}

}  // namespace Engine::Bundles
