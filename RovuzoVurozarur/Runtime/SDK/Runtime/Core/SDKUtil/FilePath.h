#pragma once
// SDKUtil::FilePath: files, folders and path texts for the SDK and the game
// logic.
//
// Paths are UTF-8 texts; normalising replaces every backslash with "/".
// Patterns follow IgnoreCaseRegex.h: case-insensitive, found anywhere in the
// part of the path they are matched on. Listing order is the file system's;
// walks down a tree do not follow links to folders, so a link cycle cannot
// trap them.
// Failures of the file system that an operation does not report otherwise
// reach the caller as std::filesystem::filesystem_error.
//
// Thread safety: stateless; each call works on the calling thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DadodeZOZ::Core::SDKUtil::FilePath {

enum class SearchOption { TopDirectoryOnly, AllDirectories };

std::string NormalizePath(std::string_view path);
// NormalizePath with a trailing "/" added unless empty or already there.
std::string NormalizeDirectory(std::string_view path);
// The working directory as NormalizeDirectory gives it; "" when unknown.
std::string GetCurrentDirectory();

// Every file below the directory, depth first: each subdirectory's files
// (recursively) come before the directory's own files. Files with the
// extension ".meta" are left out.
std::vector<std::string> GetFiles(const std::string& path);
// The normalised paths of the files (of the directory, or of the whole tree)
// whose file name matches `regexPattern`; empty on any failure, a malformed
// pattern included.
std::vector<std::string> GetFiles(const std::string& path, std::string_view regexPattern,
                                  SearchOption searchOption = SearchOption::TopDirectoryOnly);
// The same for directories, matched on their last path part.
std::vector<std::string> GetDirectories(const std::string& path, std::string_view regexPattern,
                                        SearchOption searchOption = SearchOption::TopDirectoryOnly);
// The same for directories, matched on the whole normalised path.
std::vector<std::string> GetDirectoriesEx(const std::string& path, std::string_view regexPatternPath,
                                          SearchOption searchOption = SearchOption::TopDirectoryOnly);
// The entries, normalised, whose last path part (trailing "/" cut) matches,
// in input order. A malformed pattern throws Engine::ArgumentException.
std::vector<std::string> SelectEntries(std::span<const std::string> entries, std::string_view selectPattern);
// The entries, normalised, whose whole path matches, in input order.
std::vector<std::string> SelectEntriesEx(std::span<const std::string> entries, std::string_view selectFullPattern);

// Creates the directory (with its parents) when missing.
void CreateFolder(const std::string& path);
// Creates the folder of a file path when missing; nothing for a path without one.
void CreateDirectory(const std::string& filePath);
// Creates the target's folder, then copies, overwriting.
void CopyFile(const std::string& fromFilePath, const std::string& toFilePath);
// Copies every entry of the source into the existing target: subdirectories
// are created when missing and copied recursively, files overwrite.
void CopyDirectory(const std::string& sourceDirectory, const std::string& targetDirectory);
// Deletes the directory when it exists (with its content when `recursive`;
// otherwise it must be empty), then waits 200 ms for the file system to
// settle. True, also when there was nothing to delete; on failure the warning
// "Delete directory failed : <path>" and the error on the next line go to the
// console, and the answer is false.
bool DeleteDirectory(const std::string& path, bool recursive = false);
// Deletes the file when it exists; false on failure.
bool DeleteFile(const std::string& path);
// Create the folder, then write the whole file (text as UTF-8); false on failure.
bool WriteBytes(const std::string& name, std::span<const std::uint8_t> bytes);
bool WriteText(const std::string& name, std::string_view text);

// NormalizePath(fullPath) with the first occurrence of the application's data
// path replaced by "Assets".
std::string GetRelativePath(std::string_view fullPath);
// `str` with its first exact occurrence of `oldValue` replaced; unchanged when
// there is none or `oldValue` is empty.
std::string ReplaceFirst(std::string_view str, std::string_view oldValue, std::string_view newValue);

// From the last "." to the end, dot included; "" without a dot.
std::string GetFileExtension(std::string_view name);
std::string GetExtension(std::string_view name);
// The name without GetExtension's part: "archive.tar.gz" gives "archive.tar".
std::string TrimExtension(std::string_view fileName);
// The text before the last "/"; "" without one.
std::string GetDirectoryName(std::string_view path);
// The text up to and including the last "/"; "" without one.
std::string GetDirectoryPath(std::string_view path);
// The text after the last "/"; the whole path without one.
std::string GetFileName(std::string_view path);
// `source` without `trimStr` when it starts (ends) with it, else `source`.
std::string TrimStart(std::string_view source, std::string_view trimStr);
std::string TrimEnd(std::string_view source, std::string_view trimStr);
// The longest common prefix of the two texts, never ending inside a character.
std::string SameStart(std::string_view a, std::string_view b);

}  // namespace DadodeZOZ::Core::SDKUtil::FilePath
