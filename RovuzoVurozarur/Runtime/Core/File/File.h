#pragma once
// Utility::File: local files for the framework and the game logic: creating
// a file (and its folder), appending a line, the MD5 of a file's content,
// byte counts as display texts, UTF-8 bytes without their byte-order mark,
// and a file's size.
//
// Paths are UTF-8 texts. Failures of the file system that an operation does
// not report otherwise reach the caller as std::filesystem::filesystem_error.
//
// Stateless; each call works on the file system on the calling thread.
//
// It logs its failures, so it sits above Log in a folder of its own rather
// than with the helpers in Utility that Log builds on.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace RovuzoVurozarur::Utility::File {

// Makes sure the file exists, created empty when missing; an existing file is
// left as it is. A missing folder is created with its parents when
// `isCreateDir`; otherwise the answer is false with the Error log line
// "文件夹不存在 Path=<folder>" and nothing is created. A bare file name lives
// in the working directory.
bool CreateFile(const std::string& filePath, bool isCreateDir = true);
// Appends `info` and a line break as UTF-8 text, creating the file (and its
// folder, as above) when missing.
bool CreateFile(const std::string& filePath, std::string_view info, bool isCreateDir = true);
// Keeps a text literal from choosing the bool overload above.
inline bool CreateFile(const std::string& filePath, const char* info, bool isCreateDir = true) {
    return CreateFile(filePath, std::string_view(info ? info : ""), isCreateDir);
}

// The application's data path, "!assets/" and `filePath`, joined as they are
// (on Android the data path is the installed package file).
std::string GetPersistentDataPlatformPath(std::string_view filePath);

// `path` with every backslash replaced by "/".
std::string GetPath(std::string_view path);

// The MD5 of the file's content as 32 lower-case hexadecimal digits. The file
// is opened for reading and writing, so a file without write permission
// counts as an error. Never throws: on any error it logs "to md5 fail,error:"
// with the error's message at Error and answers "Error".
std::string Md5ByPathName(const std::string& pathName);

// "1023 Bytes", "1.50 KB", "1024.00 KB" (2^20 - 1), "1.00 MB", up to GB with
// no larger unit ("5120.00 GB" for 5 TiB). Quotients are single precision.
std::string GetLengthString(std::int64_t length);
// The same idea with units up to EB ("1.00 TB" for 2^40); negative counts
// show as "-5 Bytes".
std::string GetByteLengthString(std::int64_t byteLength);
// Compact whole units: "0B" for negative counts, "1024B", "1KB" (1025 up to
// 2^20, truncated), "4MB" (five million).
std::string FormatData(std::int64_t data);

// `total` decoded as UTF-8 (invalid sequences become U+FFFD), without a
// leading byte-order mark EF BB BF.
std::string BinToUtf8(std::span<const std::uint8_t> total);

// The file's length in bytes; throws for a missing or unreadable file. Works
// while another stream writes the file.
std::int64_t GetFileSize(const std::string& path);

}  // namespace RovuzoVurozarur::Utility::File
