#include "Engine/Bundles/Remote/BundleRequest.h"

#include "Engine/Bundles/BundleSystem.h"

namespace Engine::Bundles {

std::unique_ptr<WebRequest> NewBundleRequest(const std::string& url) {
    const auto& factory = BundleSystem::GetDownloadRequestFactory();
    if (!factory) return std::make_unique<WebRequest>(url);
    const DownloadRequest built = factory(url);
    auto request = std::make_unique<WebRequest>(built.Url.empty() ? url : built.Url, built.Method);
    for (const auto& [name, value] : built.Headers) request->SetRequestHeader(name, value);
    return request;
}

}  // namespace Engine::Bundles
