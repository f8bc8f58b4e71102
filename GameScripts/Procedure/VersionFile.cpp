/*
 * Keeps the host in one process-wide string and joins it with Path on each call, so SetHost takes
 * effect at the next Url.
 */
#include "GameScripts/Procedure/VersionFile.h"

namespace Procedure::VersionFile {

namespace {
std::string& StoredHost() {
    static auto& host = *new std::string();  // leaked: see Engine/Core/ProcessState.h
    return host;
}
}  // namespace

const std::string& Host() { return StoredHost(); }
void SetHost(std::string host) { StoredHost() = std::move(host); }
std::string Url() { return Host().empty() ? std::string() : Host() + Path; }

}  // namespace Procedure::VersionFile
