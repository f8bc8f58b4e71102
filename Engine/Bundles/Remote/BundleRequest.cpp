/*
 * Builds unsent requests; the bundle variant goes through the plain one, so the redirect rule also
 * covers addresses the factory supplies.
 */
#include "Engine/Bundles/Remote/BundleRequest.h"

#include "Engine/Bundles/BundleSystem.h"

namespace Engine::Bundles {

std::unique_ptr<WebRequest> NewContentRequest(const std::string& url, const std::string& method) {
    auto request = std::make_unique<WebRequest>(url, method);
    request->SetRedirects(WebRequest::Redirects::Secure);
    return request;
}

std::unique_ptr<WebRequest> NewBundleRequest(const std::string& url) {
    const auto& factory = BundleSystem::GetDownloadRequestFactory();
    if (!factory) return NewContentRequest(url);
    const DownloadRequest built = factory(url);
    // An empty address from the factory keeps the caller's, so a factory can add headers without
    // repeating the address.
    auto request = NewContentRequest(built.Url.empty() ? url : built.Url, built.Method);
    for (const auto& [name, value] : built.Headers) request->SetRequestHeader(name, value);
    return request;
}

}  // namespace Engine::Bundles
