#pragma once
// A bundle download request as the app wants it sent: the package system asks
// the app's factory for one per file, so the app can add credentials. The
// downloader sends it through the engine's HTTP client.
//
// The app's factory is called on the main thread, as each request is built.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Bundles {

struct DownloadRequest {
    std::string Url;
    std::string Method = "GET";
    std::vector<std::pair<std::string, std::string>> Headers;

    void SetRequestHeader(std::string name, std::string value) {
        Headers.emplace_back(std::move(name), std::move(value));
    }
};

using DownloadRequestFactory = std::function<DownloadRequest(const std::string& url)>;

}  // namespace Engine::Bundles
