/*
 * Creates and appends to files, hashes their content and converts paths and bytes. Both CreateFile
 * overloads first settle the folder through EnsureDirectory, then open through OpenForWriting,
 * which turns a failed open into an exception. Md5ByPathName wraps Md5OfFile and turns its
 * exceptions into a log line and a fixed text. No state is kept between calls.
 */
#include "RovuzoVurozarur/Runtime/Core/File/File.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "Engine/App/Application.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/TextEncoding.h"

namespace RovuzoVurozarur::Utility::File {
namespace fs = std::filesystem;
namespace {

// True when the folder of `filePath` exists or was made.
bool EnsureDirectory(const fs::path& filePath, bool isCreateDir) {
    fs::path directory = filePath.parent_path();
    // A bare name such as "a.txt" has an empty parent path, which needs no folder; "logs/a.txt" is
    // checked for "logs".
    if (directory.empty() || fs::is_directory(directory)) return true;
    if (!isCreateDir) {
        Log::Error("文件夹不存在 Path=" + directory.string());
        return false;
    }
    // Failure here throws rather than returning false, so false means only that creation was not
    // allowed.
    fs::create_directories(directory);
    return true;
}

[[noreturn]] void ThrowFileError(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

std::ofstream OpenForWriting(const fs::path& path, std::ios::openmode mode) {
    std::ofstream stream(path, mode | std::ios::binary);
    // errno is passed as an argument at once, before another call can overwrite it.
    if (!stream.is_open()) ThrowFileError("cannot open the file for writing", path, errno);
    return stream;
}

struct FileDescriptor {
    int fd;
    // Closes the descriptor on every way out of Md5OfFile, exceptions included; a failed open
    // leaves a negative value, which is skipped.
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Throws fs::filesystem_error for file errors and std::runtime_error for digest errors.
std::array<unsigned char, 16> Md5OfFile(const fs::path& path) {
    FileDescriptor file{::open(path.c_str(), O_RDWR | O_CLOEXEC)};
    if (file.fd < 0) ThrowFileError("cannot open the file for reading and writing", path, errno);

    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest is not available");
    // The file is hashed in pieces of at most 64 KiB, so memory use does not grow with its size.
    std::array<unsigned char, 64 * 1024> buffer;
    for (;;) {
        ssize_t read = ::read(file.fd, buffer.data(), buffer.size());
        // A signal can interrupt the read before any byte arrives; the same read is then tried
        // again.
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) ThrowFileError("cannot read the file", path, errno);
        // Zero bytes mean end of file. An empty file gets here on the first pass and still yields
        // a valid digest.
        if (read == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(read)) != 1)
            throw std::runtime_error("MD5 digest failed");
    }
    std::array<unsigned char, 16> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size())
        throw std::runtime_error("MD5 digest failed");
    return digest;
}

}  // namespace

bool CreateFile(const std::string& filePath, bool isCreateDir) {
    fs::path path(filePath);
    if (fs::is_regular_file(path)) return true;
    if (!EnsureDirectory(path, isCreateDir)) return false;
    // This mode truncates, so the early return for an existing file is what keeps its content. The
    // temporary stream closes at the end of the statement.
    OpenForWriting(path, std::ios::out);
    return true;
}

bool CreateFile(const std::string& filePath, std::string_view info, bool isCreateDir) {
    fs::path path(filePath);
    // An existing file skips the folder check; EnsureDirectory runs only when the file is missing.
    if (!fs::is_regular_file(path) && !EnsureDirectory(path, isCreateDir)) return false;
    std::ofstream stream = OpenForWriting(path, std::ios::app);
    stream << info << '\n';
    // Closing flushes the buffered text, so a late write error shows in the check below; the
    // destructor would swallow it.
    stream.close();
    if (stream.fail()) ThrowFileError("cannot write the file", path, errno);
    return true;
}

std::string GetPersistentDataPlatformPath(std::string_view filePath) {
    std::string path = Engine::Application::DataPath();
    path += "!assets/";
    path += filePath;
    return path;
}

std::string GetPath(std::string_view path) {
    std::string regular(path);
    std::replace(regular.begin(), regular.end(), '\\', '/');
    return regular;
}

std::string Md5ByPathName(const std::string& pathName) {
    try {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string text;
        for (unsigned char byte : Md5OfFile(pathName)) {
            // The high half comes first: byte 0x3C gives "3" and then "c". Sixteen bytes make 32
            // digits, so "Error" can never be mistaken for a digest.
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
        return text;
    } catch (const std::exception& e) {
        Log::Error(std::string("to md5 fail,error:") + e.what());
        return "Error";
    }
}

std::string BinToUtf8(std::span<const std::uint8_t> total) {
    static constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    // The size test comes first because std::equal reads three bytes of the input.
    if (total.size() >= 3 && std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), total.begin()))
        total = total.subspan(3);
    return TextEncoding::UTF8().GetString(total);
}

std::int64_t GetFileSize(const std::string& path) { return static_cast<std::int64_t>(fs::file_size(fs::path(path))); }

}  // namespace RovuzoVurozarur::Utility::File
