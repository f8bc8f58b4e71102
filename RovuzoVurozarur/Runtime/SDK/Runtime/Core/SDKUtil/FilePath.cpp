/*
 * Wraps std::filesystem for listing, copying, deleting and writing, and cuts path texts with plain
 * string operations that never touch the disk. The pattern listings funnel into ListMatching,
 * which walks the disk and turns failures into an empty result, while the SelectEntries pair
 * funnels into SelectNormalized, which filters given texts and lets a bad pattern throw. Writing
 * and file copying first go through CreateDirectory so that the target folder exists. Deletes and
 * writes report failure as false; folder creation and copying let exceptions through.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/FilePath.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <regex>
#include <system_error>
#include <thread>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Utf8.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/IgnoreCaseRegex.h"

namespace DadodeZOZ::Core::SDKUtil::FilePath {

namespace fs = std::filesystem;

namespace {

// Links to folders are not followed, so a link cycle cannot trap a walk.
bool IsRealDirectory(const fs::directory_entry& entry) { return entry.is_directory() && !entry.is_symlink(); }

// Holds the directory's own files back in `own` until its iteration ends, which puts the files of
// subdirectories first: with b.txt and sub/a.txt the result is sub/a.txt, then b.txt. A link to a
// folder fails both tests and is skipped. Paths are added as the file system spells them, without
// NormalizePath.
void CollectFilesDepthFirst(const fs::path& directory, std::vector<std::string>& files) {
    std::vector<std::string> own;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (IsRealDirectory(entry))
            CollectFilesDepthFirst(entry.path(), files);
        else if (!entry.is_directory() && entry.path().extension() != ".meta")
            own.push_back(entry.path().string());
    }
    files.insert(files.end(), own.begin(), own.end());
}

enum class EntryKind { File, Directory };
enum class MatchOn { LastPart, WholePath };

// Serves the three pattern listings, with `kind` choosing files or directories and `matchOn` the
// text tested. A link to a folder counts as a directory and can be listed, but the recursive
// iterator does not descend into it.
std::vector<std::string> ListMatching(const std::string& path, std::string_view pattern, SearchOption option,
                                      EntryKind kind, MatchOn matchOn) {
    try {
        // Compiled inside the try, so a malformed pattern ends in the empty result like a file
        // system error.
        const std::regex expression = IgnoreCaseRegex(pattern);
        std::vector<std::string> found;
        auto consider = [&](const fs::directory_entry& entry) {
            if (entry.is_directory() != (kind == EntryKind::Directory)) return;
            std::string normalized = NormalizePath(entry.path().string());
            // `tested` is a copy even for the whole path, so `normalized` can be moved into the
            // result afterwards.
            const std::string tested = matchOn == MatchOn::WholePath ? normalized : entry.path().filename().string();
            if (IsMatch(expression, tested)) found.push_back(std::move(normalized));
        };
        if (option == SearchOption::AllDirectories) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) consider(entry);
        } else {
            for (const fs::directory_entry& entry : fs::directory_iterator(path)) consider(entry);
        }
        return found;
    } catch (const std::exception&) {
        // An error in the middle of a walk also discards the matches found so far.
        return {};
    }
}

// Cuts trailing slashes first, so "a/b/" gives "b" rather than an empty text; a text of slashes
// alone gives "". The result is a view into the argument.
std::string_view LastPart(std::string_view normalized) {
    while (!normalized.empty() && normalized.back() == '/') normalized.remove_suffix(1);
    const std::size_t slash = normalized.rfind('/');
    return slash == std::string_view::npos ? normalized : normalized.substr(slash + 1);
}

// `tested` maps the normalised path to the part the pattern is matched on. It may return a view,
// since the match is finished before the string is moved into the result.
template <class Tested>
std::vector<std::string> SelectNormalized(std::span<const std::string> entries, std::string_view pattern,
                                          Tested tested) {
    const std::regex expression = IgnoreCaseRegex(pattern);
    std::vector<std::string> selected;
    for (const std::string& entry : entries) {
        std::string normalized = NormalizePath(entry);
        if (IsMatch(expression, tested(std::string_view(normalized)))) selected.push_back(std::move(normalized));
    }
    return selected;
}

}  // namespace

std::string NormalizePath(std::string_view path) {
    std::string normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return normalized;
}

// An empty path stays empty, because adding "/" would turn it into the root.
std::string NormalizeDirectory(std::string_view path) {
    std::string normalized = NormalizePath(path);
    if (!normalized.empty() && normalized.back() != '/') normalized += '/';
    return normalized;
}

// The error_code overload keeps a failed lookup from throwing.
std::string GetCurrentDirectory() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string() : NormalizeDirectory(current.string());
}

std::vector<std::string> GetFiles(const std::string& path) {
    std::vector<std::string> files;
    CollectFilesDepthFirst(path, files);
    return files;
}

std::vector<std::string> GetFiles(const std::string& path, std::string_view regexPattern, SearchOption searchOption) {
    return ListMatching(path, regexPattern, searchOption, EntryKind::File, MatchOn::LastPart);
}

std::vector<std::string> GetDirectories(const std::string& path, std::string_view regexPattern,
                                        SearchOption searchOption) {
    return ListMatching(path, regexPattern, searchOption, EntryKind::Directory, MatchOn::LastPart);
}

// Entry paths begin with `path` as it was passed, so a pattern anchored with ^ must start with
// that same text, relative or absolute.
std::vector<std::string> GetDirectoriesEx(const std::string& path, std::string_view regexPatternPath,
                                          SearchOption searchOption) {
    return ListMatching(path, regexPatternPath, searchOption, EntryKind::Directory, MatchOn::WholePath);
}

std::vector<std::string> SelectEntries(std::span<const std::string> entries, std::string_view selectPattern) {
    return SelectNormalized(entries, selectPattern, LastPart);
}

std::vector<std::string> SelectEntriesEx(std::span<const std::string> entries, std::string_view selectFullPattern) {
    return SelectNormalized(entries, selectFullPattern, [](std::string_view whole) { return whole; });
}

void CreateFolder(const std::string& path) {
    if (!fs::exists(path)) fs::create_directories(path);
}

// Takes the path of a file, not of the folder: "a/b/c.txt" creates "a/b". A bare "c.txt" has an
// empty parent, which must not reach create_directories.
void CreateDirectory(const std::string& filePath) {
    if (filePath.empty()) return;
    const fs::path folder = fs::path(filePath).parent_path();
    if (!folder.empty() && !fs::exists(folder)) fs::create_directories(folder);
}

void CopyFile(const std::string& fromFilePath, const std::string& toFilePath) {
    // copy_file does not create missing folders, so this has to come first.
    CreateDirectory(toFilePath);
    fs::copy_file(fromFilePath, toFilePath, fs::copy_options::overwrite_existing);
}

// The target is checked before anything is copied. The loop creates each subdirectory before
// recursing, so that the nested call passes the same check. If a later entry throws, the entries
// already copied stay in place.
void CopyDirectory(const std::string& sourceDirectory, const std::string& targetDirectory) {
    if (!fs::is_directory(targetDirectory))
        throw fs::filesystem_error("The target directory does not exist", targetDirectory,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDirectory)) {
        const fs::path target = fs::path(targetDirectory) / entry.path().filename();
        if (IsRealDirectory(entry)) {
            if (!fs::exists(target)) fs::create_directory(target);
            CopyDirectory(entry.path().string(), target.string());
        } else {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
}

// A path that is not a directory is left alone and answers true without the wait. The wait blocks
// the calling thread, and only after a removal. Without `recursive`, a directory that still has
// content makes fs::remove throw, which ends in the warning and false.
bool DeleteDirectory(const std::string& path, bool recursive) {
    try {
        if (fs::is_directory(path)) {
            if (recursive)
                fs::remove_all(path);
            else
                fs::remove(path);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return true;
    } catch (const std::exception& error) {
        Engine::Console::Warning("Delete directory failed : " + path + "\n" + error.what());
        return false;
    }
}

bool DeleteFile(const std::string& path) {
    try {
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // existing and is removed. Directories, and links to them, are left alone and the answer
        // is true.
        if (!fs::is_directory(path) && fs::exists(fs::symlink_status(path))) fs::remove(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Views the bytes as chars without converting them; WriteText opens the file in binary mode, so
// they reach the disk unchanged.
bool WriteBytes(const std::string& name, std::span<const std::uint8_t> bytes) {
    return WriteText(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool WriteText(const std::string& name, std::string_view text) {
    try {
        CreateDirectory(name);
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing before the check flushes the buffer, so a write error that shows up only then
        // still gives false. A failed open also leaves the stream in the failed state; the catch
        // serves exceptions such as those from CreateDirectory.
        file.close();
        return !file.fail();
    } catch (const std::exception&) {
        return false;
    }
}

// With a data path of "/work/Assets", "/work/Assets/ui/a.png" becomes "Assets/ui/a.png". A path
// that does not contain the data path comes back merely normalised.
std::string GetRelativePath(std::string_view fullPath) {
    return ReplaceFirst(NormalizePath(fullPath), Engine::Application::DataPath(), "Assets");
}

std::string ReplaceFirst(std::string_view str, std::string_view oldValue, std::string_view newValue) {
    // find would report an empty `oldValue` at position 0 and put `newValue` in front, so that
    // case is treated as not found.
    const std::size_t at = oldValue.empty() ? std::string_view::npos : str.find(oldValue);
    if (at == std::string_view::npos) return std::string(str);
    std::string replaced;
    replaced.reserve(str.size() - oldValue.size() + newValue.size());
    replaced.append(str.substr(0, at)).append(newValue).append(str.substr(at + oldValue.size()));
    return replaced;
}

std::string GetFileExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string GetExtension(std::string_view name) { return GetFileExtension(name); }

// A name without a dot has the extension "", which TrimEnd matches and cuts as zero characters,
// leaving the name whole.
std::string TrimExtension(std::string_view fileName) { return TrimEnd(fileName, GetExtension(fileName)); }

// Only "/" separates here and in the next two functions, so a path with backslashes needs
// NormalizePath first. "a/b/c.txt" gives "a/b", and "/c.txt" gives "".
std::string GetDirectoryName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Keeps the slash, so this result followed by GetFileName's gives the original path again, also
// when there is no slash.
std::string GetDirectoryPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string GetFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Removes one occurrence at most, as TrimEnd does: "aab" without "a" is "ab".
std::string TrimStart(std::string_view source, std::string_view trimStr) {
    return std::string(source.starts_with(trimStr) ? source.substr(trimStr.size()) : source);
}

std::string TrimEnd(std::string_view source, std::string_view trimStr) {
    return std::string(source.ends_with(trimStr) ? source.substr(0, source.size() - trimStr.size()) : source);
}

// Compares bytes and then backs up to a character boundary. For "é" (C3 A9) and "è" (C3 A8) the
// first byte agrees, but the next is a continuation byte, so the length drops from 1 to 0.
std::string SameStart(std::string_view a, std::string_view b) {
    const auto [endA, endB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    std::size_t length = static_cast<std::size_t>(endA - a.begin());
    // Equal bytes up to here; step back off a character whose bytes differ further on.
    while (length > 0 && ((length < a.size() && Engine::Utf8::IsContinuation(a[length])) ||
                          (length < b.size() && Engine::Utf8::IsContinuation(b[length]))))
        --length;
    return std::string(a.substr(0, length));
}

}  // namespace DadodeZOZ::Core::SDKUtil::FilePath
