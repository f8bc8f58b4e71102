#pragma once
// GlobalSetting: the built-in content versions and package names the boot
// and the resource module start from, and the content host's base URL.
//
// The content version starts at "v13" and the version check replaces it with
// the one it finds; the root version "rv13" never changes.
//
// Thread safety: every operation may be called from any thread.
#include <string>
#include <string_view>

namespace DadodeZOZ::Core::GlobalSetting {

inline constexpr std::string_view BundleFolderName = "android";

std::string ResourceVersion();
void SetResourceVersion(std::string_view version);
std::string_view RootVersion();
std::string_view DefaultPackageName();
std::string_view GalleryVideoPackageName();

// SDKConfiguration's ResServerURL, then "android/", the root version, "/"
// and the content version, with no separator added after the URL (it is
// expected to end with "/"). Engine::NullReferenceException when there is no
// SDK configuration at all.
std::string GetHostResUrl();

// The content version back to "v13". Tests only.
void ResetForTests();

}  // namespace DadodeZOZ::Core::GlobalSetting
