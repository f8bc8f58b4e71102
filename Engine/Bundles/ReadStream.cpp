#include "Engine/Bundles/ReadStream.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/Exception.h"

namespace Engine::Bundles {

FileReadStream::FileReadStream(const std::filesystem::path& path) {
    _file = std::fopen(path.c_str(), "rb");
    if (!_file) throw Exception("Cannot open file: " + path.string());
    std::fseek(_file, 0, SEEK_END);
    const long end = std::ftell(_file);
    std::fseek(_file, 0, SEEK_SET);
    _length = end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

FileReadStream::~FileReadStream() {
    if (_file) std::fclose(_file);
}

std::size_t FileReadStream::Read(std::uint8_t* buffer, std::size_t count) {
    const std::size_t read = std::fread(buffer, 1, count, _file);
    _position += read;
    return read;
}

void FileReadStream::Seek(std::uint64_t position) {
    if (position == _position) return;  // keeps the stdio buffer on sequential reads
    if (std::fseek(_file, static_cast<long>(position), SEEK_SET) != 0) throw Exception("Seek failed");
    _position = position;
}

std::size_t MemoryReadStream::Read(std::uint8_t* buffer, std::size_t count) {
    if (_position >= _bytes.size()) return 0;
    const std::size_t n = std::min<std::uint64_t>(count, _bytes.size() - _position);
    std::memcpy(buffer, _bytes.data() + _position, n);
    _position += n;
    return n;
}

void MemoryReadStream::Seek(std::uint64_t position) { _position = position; }

Bytes ReadToEnd(ReadStream& stream) {
    Bytes out;
    const std::uint64_t length = stream.Length();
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
