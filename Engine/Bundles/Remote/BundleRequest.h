#pragma once
// The web requests for content files. Every one follows redirects only to
// https, or to plain http on a loopback host (Engine::SecureUrl): content
// that a redirect would fetch from anywhere else is not fetched.
//
// For a bundle file, when the app has installed a download request factory
// (BundleSystem::SetDownloadRequestFactory), the request is built from what
// the factory answers (say, with credentials); otherwise it is a plain GET
// of the address. Main thread only: the factory is called there, inside
// NewBundleRequest, and the request's answer is polled there.
#include <memory>
#include <string>

#include "Engine/Net/WebRequest.h"

namespace Engine::Bundles {

std::unique_ptr<WebRequest> NewContentRequest(const std::string& url, const std::string& method = "GET");
// Throws Engine::ArgumentException when the factory answers a method or a
// header that cannot be sent.
std::unique_ptr<WebRequest> NewBundleRequest(const std::string& url);

}  // namespace Engine::Bundles
