/*
 * Finds resource files below a root folder and shares what was loaded from them. LoadText and
 * LoadSettings go through LoadCached, which locates the file, looks in the cache and otherwise
 * runs the caller's loader. The root and the cache are one process-wide state behind one mutex.
 * That mutex is not recursive, so it is not held while Locate, a loader or an operation's
 * completion runs.
 */
#include "Engine/Resources/Resources.h"

#include <map>
#include <mutex>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/File.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* Extensions[] = {".json", ".txt", ".bytes"};
const fs::path DefaultRoot = "Resources";

struct ResourcesState {
    std::mutex mutex;
    fs::path root = DefaultRoot;
    // Keyed by type as well as path, so the void pointer can be cast back to the type in the key,
    // and one path can be cached once per type.
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> cache;
};

ResourcesState& State() {
    static ResourcesState& state = *new ResourcesState();  // leaked: ProcessState.h
    return state;
}

// The path in its one spelling ("a//b/./c" is "a/b/c"), or none when it could
// name something outside the root.
std::optional<std::string> Normalize(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path relative(path);
    if (relative.is_absolute() || relative.has_root_path()) return std::nullopt;
    // Refuses ".." anywhere, even in "a/../b", which would stay inside the root.
    for (const fs::path& part : relative)
        if (part == "..") return std::nullopt;
    std::string normal = relative.lexically_normal().generic_string();
    // Without the last test, "a/b/" would go on to look for "a/b/.json".
    if (normal.empty() || normal == "." || normal.ends_with('/')) return std::nullopt;
    return normal;
}

std::string ReadFile(const fs::path& file) {
    std::optional<std::string> bytes = File::ReadFile(file);
    if (!bytes) throw Exception("Resources: cannot read " + file.string());
    return std::move(*bytes);
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    ResourcesState& s = State();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
    // Keys do not hold the root, so entries kept from the old root would answer for the new one.
    s.cache.clear();
}

fs::path Resources::Root() {
    ResourcesState& s = State();
    std::lock_guard lock(s.mutex);
    return s.root;
}

std::optional<fs::path> Resources::Locate(std::string_view path) {
    std::optional<std::string> normal = Normalize(path);
    if (!normal) {
        Console::Error("Resources: refused the resource path '" + std::string(path) +
                       "': it must be relative and stay inside the resources folder.");
        return std::nullopt;
    }
    fs::path base = Root() / *normal;
    for (const char* extension : Extensions) {
        fs::path candidate = base;
        // Appends rather than replaces, so "a/v1.2" becomes "a/v1.2.json".
        candidate += extension;
        // With the error code, a failed check counts as no file instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<TextAsset> Resources::LoadText(std::string_view path) {
    auto asset = LoadCached(path, typeid(TextAsset), [path](const fs::path& file) {
        std::string name = fs::path(path).filename().string();
        return std::shared_ptr<void>(std::make_shared<TextAsset>(std::move(name), ReadFile(file)));
    });
    return std::static_pointer_cast<TextAsset>(asset);
}

std::shared_ptr<void> Resources::LoadCached(std::string_view path, std::type_index type, const Loader& load) {
    // Runs before the cache lookup, so a cached asset whose file has gone answers null.
    std::optional<fs::path> file = Locate(path);
    if (!file) return nullptr;
    std::pair<std::string, std::type_index> key{*Normalize(path), type};
    ResourcesState& s = State();
    {
        std::lock_guard lock(s.mutex);
        auto cached = s.cache.find(key);
        if (cached != s.cache.end()) return cached->second;
    }
    // Read outside the lock; when two threads race, the first stored wins.
    std::shared_ptr<void> asset = load(*file);
    std::lock_guard lock(s.mutex);
    // When another thread stored first, try_emplace keeps its entry and this asset is dropped, so
    // that both callers share one object.
    return s.cache.try_emplace(std::move(key), std::move(asset)).first->second;
}

void Resources::ReadSettingsFile(const fs::path& file, std::string_view path,
                                 const std::function<void(const nlohmann::json&)>& read) {
    std::string where = "Settings asset '" + std::string(path) + "' (" + file.string() + ")";
    nlohmann::json json;
    try {
        // A file that cannot be read throws Exception here, which passes the catch below
        // unchanged.
        json = nlohmann::json::parse(ReadFile(file));
    } catch (const nlohmann::json::exception& e) {
        throw FormatException(where + " is not valid JSON: " + Settings::Detail::Describe(e));
    }
    try {
        read(json);
    } catch (const FormatException& e) {
        throw FormatException(where + ": " + e.what());
    }
}

AsyncOperationPtr Resources::UnloadUnusedAssets() {
    auto operation = std::make_shared<AsyncOperation>();
    StageQueue::Post(FrameStage::EarlyUpdate, [operation] {
        ResourcesState& s = State();
        {
            std::lock_guard lock(s.mutex);
            // A count of 1 is the cache's own reference; under the lock no load can hand out
            // another meanwhile.
            std::erase_if(s.cache, [](const auto& entry) { return entry.second.use_count() == 1; });
        }
        operation->Complete();
    });
    return operation;
}

size_t Resources::CachedCount() {
    ResourcesState& s = State();
    std::lock_guard lock(s.mutex);
    return s.cache.size();
}

void Resources::ResetForTests() {
    ResourcesState& s = State();
    std::lock_guard lock(s.mutex);
    s.root = DefaultRoot;
    s.cache.clear();
}

}  // namespace Engine
