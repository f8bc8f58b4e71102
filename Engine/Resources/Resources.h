#pragma once
// The app's built-in resources: files below one root folder, loaded by a
// resource path such as "LoadTextJson/LoadText_en".
//
// A resource path names a file below the root without its extension; the
// first of "<path>.json", "<path>.txt" and "<path>.bytes" that exists is the
// resource. A path that could leave the root (absolute, or with a ".."
// part) is refused with an error on the console and loads nothing, since
// parts of it may come from stored preferences.
//
// The application sets the root at start (its default is "Resources" in the
// working directory). Loaded assets are cached by path and type, so loading
// the same path again answers the same object; UnloadUnusedAssets drops the
// cached assets nobody else holds any more.
//
// Thread safety: every operation may be called from any thread.
// UnloadUnusedAssets completes on the main thread, at the next frame's
// early-update stage.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <typeindex>

#include "Engine/Loop/AsyncOperation.h"
#include "Engine/Resources/SettingsReader.h"
#include "Engine/Resources/TextAsset.h"

namespace Engine {

class Resources {
public:
    // Changing the root forgets every cached asset.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // The file a resource path names; none when there is none or the path is
    // refused.
    static std::optional<std::filesystem::path> Locate(std::string_view path);

    // The resource's bytes; null when it does not exist or the path is
    // refused. Throws Engine::Exception when the file exists but cannot be read.
    static std::shared_ptr<TextAsset> LoadText(std::string_view path);

    // A settings asset: a JSON object read into a new T (see
    // SettingsReader.h). Null when the resource does not exist or the path is
    // refused. Throws Engine::FormatException, naming the resource, when it is
    // not valid JSON or a field has the wrong type.
    template <class T>
    static std::shared_ptr<T> LoadSettings(std::string_view path) {
        auto asset = LoadCached(path, typeid(T), [path](const std::filesystem::path& file) {
            auto settings = std::make_shared<T>();
            ReadSettingsFile(file, path, [&settings](const nlohmann::json& json) { Settings::Read(json, *settings); });
            return std::shared_ptr<void>(settings);
        });
        return std::static_pointer_cast<T>(asset);
    }

    // Drops every cached asset held by nobody else, on a later frame.
    static AsyncOperationPtr UnloadUnusedAssets();
    // Assets in the cache (for tests and diagnostics).
    static size_t CachedCount();

    // Forgets the cache and restores the default root. Tests only.
    static void ResetForTests();

private:
    using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file)>;
    static std::shared_ptr<void> LoadCached(std::string_view path, std::type_index type, const Loader& load);
    // Parses the file and hands the document to `read`, turning parse and
    // read failures into a FormatException that names the resource.
    static void ReadSettingsFile(const std::filesystem::path& file, std::string_view path,
                                 const std::function<void(const nlohmann::json&)>& read);
};

}  // namespace Engine
