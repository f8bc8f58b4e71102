#pragma once
// The version rules of the boot's version check, apart from the state that
// applies them so they can be read and tested on their own.
//
// The version file on the object-storage host is a JSON object whose member
// "AndroidVersion" holds "rv" (the app build its content needs) and "v" (the
// newest content version for that build); "IOSVersion" is ignored. The
// decision is kept in the protocol's CheckUpdateResponse; no backend is asked.
//
// The stored content version ("GAME_VERSION", written when a download has
// finished) is used only under the root version it was stored with, which is
// stored beside it ("GAME_VERSION_ROOT"): after an app update to a new root
// version the old content version is not pinned, since the host of the new
// build need not have it. A stored version without a root (written by an
// older build) is used as before.
//
// Pure functions: any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/app/config/v1/config.pb.h"

namespace Procedure::VersionRules {

using CheckUpdateResponse = config::app::config::v1::CheckUpdateResponse;

inline constexpr const char* StoredVersionKey = "GAME_VERSION";
inline constexpr const char* StoredVersionRootKey = "GAME_VERSION_ROOT";

// Empty text gives 0; otherwise trimmed, the prefix removed when the text
// starts with it (ignoring case; an empty prefix removes nothing) and the
// rest read as a signed decimal; text that does not read gives 0.
std::int64_t ParseVersionCode(std::string_view version, std::string_view prefix);
// Empty stays empty, text starting with "v" or "V" stays, anything else gets "v".
std::string ToVersionForUrl(std::string_view version);

// The local content version: the larger of the built-in one and the stored
// one, the stored one counting only as the header says.
std::int64_t LocalResourceVersion(std::string_view builtInVersion, std::string_view storedVersion,
                                  const std::optional<std::string>& storedRoot, std::string_view rootVersion);

// The decision for the version file's text: an empty text (also a time-out)
// keeps the local versions; a file for a newer root version forces an app
// update; one for this root version gives the larger content version; one
// for an older root never lowers it. None when the text is not a JSON object
// with an "AndroidVersion" object or a member there is not an integer;
// `error` then says why.
std::optional<CheckUpdateResponse> Decide(std::int64_t rootVersion, std::int64_t localVersion,
                                          const std::string& fileText, std::string* error = nullptr);

}  // namespace Procedure::VersionRules
