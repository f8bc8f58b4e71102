#pragma once
// The settings overlay of a run: a JSON file whose values override the
// built-in configuration, so one build can talk to hosts whose addresses are
// known only when it starts (the development host on a free loopback port).
//
//   { "SDKConfiguration": { "Res_Server_URL_Beta": "http://127.0.0.1:40123/content/", ... } }
//
// Each member names a settings record; its object holds field names as that
// record reads them. "SDKConfiguration" overrides the SDK configuration's
// fields (backend base URLs, the content host); "VersionFile" names the host
// of the version file the boot's version check reads:
//   { "VersionFile": { "host": "http://127.0.0.1:40123/" } }
// and "Experiments" the experiment service's two hosts, in place of the
// build's:
//   { "Experiments": { "paramsHost": "http://127.0.0.1:40123", "eventsHost": "http://127.0.0.1:40123" } }
// Main thread, before the boot scene loads.
#include <string>

namespace TileShell {

// Reads and applies the file. Throws Engine::Exception (with the file's name)
// when it cannot be read, is not a JSON object (or nests deeper than
// Engine::MaxJsonDepth), names an unknown record or holds a value its
// record refuses; nothing is applied then.
void ApplySettingsOverlay(const std::string& file);

}  // namespace TileShell
