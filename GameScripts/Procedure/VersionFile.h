#pragma once
// Where the version check finds the version file: <host>mirrowen_release/
// Version.json on an object-storage host. The host is a configuration value
// (the shipped app names none; `tileshell --settings FILE` sets it with
// {"VersionFile": {"host": "http://127.0.0.1:PORT/"}}); it is expected to end
// with "/". Without a host the check's request fails and it offers the
// network dialog.
//
// Main thread only.
#include <string>

namespace Procedure::VersionFile {

inline constexpr const char* Path = "mirrowen_release/Version.json";

const std::string& Host();
void SetHost(std::string host);
// Host() + Path; empty without a host.
std::string Url();

}  // namespace Procedure::VersionFile
