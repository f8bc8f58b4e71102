/*
 * Builds an unsent request with its redirect rule and size cap set; the caller adds the body or
 * target file and sends it.
 */
#include "RovuzoVurozarur/Runtime/Core/Http/NewRequest.h"

namespace RovuzoVurozarur::Utility::Http::Detail {

std::shared_ptr<Engine::WebRequest> NewRequest(std::string url, std::string method,
                                               std::optional<std::uint64_t> maxBodyBytes) {
    auto request = std::make_shared<Engine::WebRequest>(std::move(url), std::move(method));
    request->SetRedirects(Engine::WebRequest::Redirects::Secure);
    // Tests for presence, not value: a cap of 0 is still applied.
    if (maxBodyBytes) request->SetMaxBodyBytes(*maxBodyBytes);
    return request;
}

}  // namespace RovuzoVurozarur::Utility::Http::Detail
