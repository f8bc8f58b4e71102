#pragma once
// Seekable byte sources that bundles are read from. A bundle keeps its stream
// open while it is loaded and reads each asset's bytes only when the asset is
// asked for, so a stream must be seekable. Decryption services may wrap a file
// in a stream that deciphers as it reads.
//
// Not thread safe: one stream serves one loaded bundle on the main thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace Engine::Bundles {

using Bytes = std::vector<std::uint8_t>;

class ReadStream {
public:
    virtual ~ReadStream() = default;
    // Up to `count` bytes into `buffer`; answers how many were read (0 at the end).
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
    virtual void Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Position() const = 0;
    virtual std::uint64_t Length() const = 0;
};

// A file opened for shared reading; reads go straight into the caller's buffer
// at the stream's position (no stdio buffer to copy through). Throws
// Engine::Exception when the file cannot be opened.
class FileReadStream : public ReadStream {
public:
    explicit FileReadStream(const std::filesystem::path& path);
    ~FileReadStream() override;
    FileReadStream(const FileReadStream&) = delete;
    FileReadStream& operator=(const FileReadStream&) = delete;

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    void Seek(std::uint64_t position) override;
    std::uint64_t Position() const override { return _position; }
    std::uint64_t Length() const override { return _length; }

private:
    int _fd = -1;
    std::uint64_t _position = 0;
    std::uint64_t _length = 0;
};

// Bytes held in memory (a deciphered bundle, downloaded web data).
class MemoryReadStream : public ReadStream {
public:
    explicit MemoryReadStream(Bytes bytes) : _bytes(std::move(bytes)) {}

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    void Seek(std::uint64_t position) override;
    std::uint64_t Position() const override { return _position; }
    std::uint64_t Length() const override { return _bytes.size(); }

private:
    Bytes _bytes;
    std::uint64_t _position = 0;
};

// Every byte from the current position to the end.
Bytes ReadToEnd(ReadStream& stream);
// The whole file; throws Engine::Exception when it cannot be read.
Bytes ReadFileBytes(const std::filesystem::path& path);

}  // namespace Engine::Bundles
