/*
 * Keeps the content version string and composes the content host's base URL from it, the root
 * version and the SDK configuration. Only the content version can change: its getter and setter
 * share one mutex, and GetHostResUrl reads it anew on each call, so a URL built earlier keeps the
 * old version.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"

#include <memory>
#include <mutex>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"

namespace DadodeZOZ::Core::GlobalSetting {

namespace {

constexpr std::string_view BuiltInResourceVersion = "v13";

struct ResourceVersionSetting {
    std::mutex lock;
    std::string resourcesVersion{BuiltInResourceVersion};
};

ResourceVersionSetting& Setting() {
    // Never destroyed, so the lock and the string stay usable for code that runs during process
    // exit.
    static ResourceVersionSetting& setting = *new ResourceVersionSetting();  // leaked: ProcessState.h
    return setting;
}

}  // namespace

std::string ResourceVersion() {
    std::lock_guard guard(Setting().lock);
    // The returned copy is made before the guard is released, so the caller's string is not
    // touched by a later set.
    return Setting().resourcesVersion;
}

void SetResourceVersion(std::string_view version) {
    std::lock_guard guard(Setting().lock);
    Setting().resourcesVersion = version;
}

std::string_view RootVersion() { return "rv13"; }

std::string_view DefaultPackageName() { return "Mirrowen"; }

std::string_view GalleryVideoPackageName() { return "MirrowenGalleryVideo"; }

std::string GetHostResUrl() {
    std::shared_ptr<SDKConfiguration> configuration = SDKConfiguration::Instance();
    if (!configuration) {
        throw Engine::NullReferenceException(
            "GetHostResUrl needs the SDK configuration: neither the settings asset \"SDKConfiguration\" nor an "
            "\"App\" entry of ThirdPartyConfig exists.");
    }
    // With the starting content version the text added to the server URL is "android/rv13/v13",
    // without a slash at the end.
    std::string url = configuration->ResServerURL();
    url += BundleFolderName;
    url += "/";
    url += RootVersion();
    url += "/";
    url += ResourceVersion();
    return url;
}

void ResetForTests() { SetResourceVersion(BuiltInResourceVersion); }

}  // namespace DadodeZOZ::Core::GlobalSetting
