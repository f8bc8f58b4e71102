#pragma once
// Fetches one package file from the content host into memory: the main
// address first, the fallback address once the main one failed, each request
// with the same time-out. The version request, the manifest update and the
// web play mode's bundles use it.
//
// Main thread only: Poll it once per frame; it starts its first request on
// the first Poll. Destroying it stops a request in flight. It takes no
// callbacks: the outcome is read after Poll answers true.
#include <memory>
#include <string>

#include "Engine/Bundles/ReadStream.h"
#include "Engine/Net/WebRequest.h"

namespace Engine::Bundles {

class HostFetch {
public:
    struct Target {
        std::string FileName;  // names the file in errors
        std::string MainUrl;
        std::string FallbackUrl;
        int TimeoutSeconds = 60;  // 0 for none
        bool IsBundle = false;    // bundles are requested through the download request factory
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
