#pragma once
// BackendUrlPolicy: which URLs the transport may post the player's data to.
//
// The bodies are enciphered, but the headers are not (device id, app id,
// the access token), so a backend is spoken to over https (the engine's HTTP
// client verifies its certificate). Plain http is allowed only to a loopback
// host (127.0.0.0/8, ::1, localhost), where the development host runs; any
// other URL is refused before anything is sent (Engine::SecureUrl).
//
// Thread safe: pure functions.
#include <string>
#include <string_view>

namespace DadodeZOZ::Network::BackendUrlPolicy {

bool IsAllowed(std::string_view url);
// The refusal text for a URL that is not allowed.
std::string RefusalMessage(std::string_view url);

}  // namespace DadodeZOZ::Network::BackendUrlPolicy
