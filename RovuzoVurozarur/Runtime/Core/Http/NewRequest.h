#pragma once
// The requests Utility::Http makes: redirects followed only under
// Engine::SecureUrl (https, or plain http to a loopback host), and a body
// kept in memory held to the cap for its kind. Internal to Utility::Http.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Net/WebRequest.h"

namespace RovuzoVurozarur::Utility::Http::Detail {

// `maxBodyBytes` none for a request whose body goes to a file.
std::shared_ptr<Engine::WebRequest> NewRequest(std::string url, std::string method,
                                               std::optional<std::uint64_t> maxBodyBytes);

}  // namespace RovuzoVurozarur::Utility::Http::Detail
