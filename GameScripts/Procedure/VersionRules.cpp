/*
 * Reads version texts as integers and weighs them against the version file to choose a forced app
 * update or a resource update. LocalResourceVersion reads both content versions through
 * ParseVersionCode; Decide works on numbers already read and returns what Response fills in, or
 * none on a malformed file. Nothing is kept between calls.
 */
#include "GameScripts/Procedure/VersionRules.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "Engine/Core/Ascii.h"

namespace Procedure::VersionRules {

using config::app::config::v1::VERSION_STATUS_AUTO_UPDATE_RESOURCE;
using config::app::config::v1::VERSION_STATUS_FORCE_UPDATE_APP;

namespace {

CheckUpdateResponse Response(std::int64_t root, std::int64_t resource, config::app::config::v1::VersionStatus status) {
    CheckUpdateResponse response;
    response.set_root_version_code(root);
    response.set_resource_version(resource);
    response.set_status(status);
    return response;
}

}  // namespace

// With prefix "v", " V12 " gives 12, but "1.2" gives 0: the number must use up the whole text, and
// from_chars stops at the dot. Overflow gives 0 as well, so a caller can not tell an unreadable
// version from version 0.
std::int64_t ParseVersionCode(std::string_view version, std::string_view prefix) {
    std::string_view text = Engine::Ascii::Trim(version);
    if (text.empty()) return 0;
    if (!prefix.empty() && Engine::Ascii::StartsWithIgnoringCase(text, prefix)) text.remove_prefix(prefix.size());
    // from_chars takes a minus sign but no plus, so a leading plus has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

std::string ToVersionForUrl(std::string_view version) {
    if (version.empty() || Engine::Ascii::StartsWithIgnoringCase(version, "v")) return std::string(version);
    return "v" + std::string(version);
}

std::int64_t LocalResourceVersion(std::string_view builtInVersion, std::string_view storedVersion,
                                  const std::optional<std::string>& storedRoot, std::string_view rootVersion) {
    const std::int64_t builtIn = ParseVersionCode(builtInVersion, "v");
    // Roots are compared as text, without trimming. An absent storedRoot passes this test and lets
    // the stored version compete.
    if (storedRoot && *storedRoot != rootVersion) return builtIn;
    return std::max(builtIn, ParseVersionCode(storedVersion, "v"));
}

std::optional<CheckUpdateResponse> Decide(std::int64_t rootVersion, std::int64_t localVersion,
                                          const std::string& fileText, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<CheckUpdateResponse> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (fileText.empty()) return Response(rootVersion, localVersion, VERSION_STATUS_AUTO_UPDATE_RESOURCE);
    // The false argument turns parse errors into a discarded value instead of an exception.
    const nlohmann::json file = nlohmann::json::parse(fileText, nullptr, false);
    if (file.is_discarded()) return fail("the version file is not JSON");
    if (!file.is_object()) return fail("the version file is not a JSON object");
    const auto android = file.find("AndroidVersion");
    if (android == file.end() || !android->is_object()) return fail("the version file has no AndroidVersion");
    std::int64_t members[2] = {0, 0};
    const char* names[2] = {"rv", "v"};
    for (int i = 0; i < 2; ++i) {
        const auto member = android->find(names[i]);
        if (member == android->end()) continue;  // a missing member reads as 0
        if (!member->is_number_integer()) return fail(std::string("AndroidVersion.") + names[i] + " is not an integer");
        members[i] = member->get<std::int64_t>();
    }
    const auto [rv, v] = members;
    // Build 3 against rv 4 and v 20 reports 4 and 20, not the local versions.
    if (rootVersion < rv) return Response(rv, v, VERSION_STATUS_FORCE_UPDATE_APP);
    // With local version 12 and v 10 the answer is 12.
    if (rootVersion == rv) return Response(rootVersion, std::max(localVersion, v), VERSION_STATUS_AUTO_UPDATE_RESOURCE);
    return Response(rootVersion, localVersion, VERSION_STATUS_AUTO_UPDATE_RESOURCE);
}

}  // namespace Procedure::VersionRules
