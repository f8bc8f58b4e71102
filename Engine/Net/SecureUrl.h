#pragma once
// SecureUrl: the URLs the player's data and the shell's content may travel
// to: https (the HTTP client verifies the peer's certificate), or plain http
// to a loopback host (127.0.0.0/8, ::1, localhost), where a development host
// runs. Schemes compare without case.
//
// Thread safe: pure functions.
#include <string_view>

namespace Engine::SecureUrl {

bool IsAllowed(std::string_view url);

}  // namespace Engine::SecureUrl
