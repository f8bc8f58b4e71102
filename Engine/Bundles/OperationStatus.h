#pragma once
// The states of a package operation and the modes of its cache-clearing
// requests. Plain enums: any thread.

namespace Engine::Bundles {

enum class OperationStatus { None, Processing, Succeeded, Failed };

// What ClearCacheFilesAsync removes from a package's cache.
enum class ClearCacheMode {
    ClearAllBundleFiles = 0,
    ClearUnusedBundleFiles = 1,  // bundles the active manifest does not list
};

// What the cache does when the app was installed over another version.
enum class InstallClearMode {
    None = 0,
    ClearAllCacheFiles = 1,
};

}  // namespace Engine::Bundles
