#pragma once
// Fetches one package file from the content host into memory: the main
// address first, the fallback address once the main one failed, each request
// with the same time-out. The version request, the manifest update and the
// web play mode's bundles use it. Only a 2xx answer is the file: a redirect
// left unfollowed (no usable Location) fails like an error status. Each
// answer is capped inside the transfer at the target's size limit, so a host
// cannot make the device hold more than the file may be.
//
// Main thread only: Poll it once per frame; it starts its first request on
// the first Poll. Destroying it stops a request in flight. It takes no
// callbacks: the outcome is read after Poll answers true.
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Bundles/ReadStream.h"
#include "Engine/Net/WebRequest.h"

namespace Engine::Bundles {

class HostFetch {
public:
    // Size limits of the package files a host serves: a version text holds
    // a short name, a manifest (and its signature) lists every bundle.
    static constexpr std::uint64_t MaxVersionBytes = 512;
    static constexpr std::uint64_t MaxManifestBytes = 8u * 1024u * 1024u;

    struct Target {
        std::string FileName;  // names the file in errors
        std::string MainUrl;
        std::string FallbackUrl;
        int TimeoutSeconds = 60;     // 0 for none
        bool IsBundle = false;       // bundles are requested through the download request factory
        std::uint64_t MaxBytes = 0;  // the largest answer taken
    };

    explicit HostFetch(Target target) : _target(std::move(target)) {}

    // True once finished, successfully or not.
    bool Poll();
    bool Succeeded() const { return _finished && _error.empty(); }
    // "<file> Error : <reason> (<address>)" of the last address tried; empty
    // unless failed.
    const std::string& Error() const { return _error; }
    Bytes TakeBytes() { return std::move(_bytes); }

private:
    void Send(const std::string& url);
    std::string Describe(const std::string& url, const std::string& reason) const;

    Target _target;
    std::unique_ptr<WebRequest> _request;
    bool _onFallback = false;
    bool _finished = false;
    std::string _error;
    Bytes _bytes;
};

}  // namespace Engine::Bundles
