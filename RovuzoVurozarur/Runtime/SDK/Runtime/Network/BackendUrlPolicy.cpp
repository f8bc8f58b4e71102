/*
 * Leaves the verdict on a URL entirely to the engine's secure-URL rule and words the refusal,
 * which quotes the URL in full.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/BackendUrlPolicy.h"

#include "Engine/Net/SecureUrl.h"

namespace DadodeZOZ::Network::BackendUrlPolicy {

bool IsAllowed(std::string_view url) { return Engine::SecureUrl::IsAllowed(url); }

std::string RefusalMessage(std::string_view url) {
    return "backend URL refused, it must be https (plain http only to a loopback host): " + std::string(url);
}

}  // namespace DadodeZOZ::Network::BackendUrlPolicy
