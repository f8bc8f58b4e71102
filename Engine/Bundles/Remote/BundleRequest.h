#pragma once
// The web request for one bundle file. When the app has installed a download
// request factory (BundleSystem::SetDownloadRequestFactory), the request is
// built from what the factory answers (say, with credentials); otherwise it
// is a plain GET of the address. Main thread only: the factory is called
// there, inside NewBundleRequest, and the request's answer is polled there.
#include <memory>
#include <string>

#include "Engine/Net/WebRequest.h"

namespace Engine::Bundles {

// Throws Engine::ArgumentException when the factory answers a method or a
// header that cannot be sent.
std::unique_ptr<WebRequest> NewBundleRequest(const std::string& url);

}  // namespace Engine::Bundles
