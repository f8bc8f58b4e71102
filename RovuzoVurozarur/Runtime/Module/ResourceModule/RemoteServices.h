#pragma once
// RemoteServices: where the package system fetches a package's files from
// the content host: the host, "/" and the file name; the fallback address
// likewise on the fallback host. Both hosts are fixed when the package is
// set up.
//
// Immutable after construction; the package system calls it on the main thread.
#include <string>

#include "Engine/Bundles/Services/RemoteServices.h"

namespace RovuzoVurozarur {

class RemoteServices final : public Engine::Bundles::IRemoteServices {
public:
    RemoteServices(std::string defaultHostServer, std::string fallbackHostServer)
        : _defaultHostServer(std::move(defaultHostServer)), _fallbackHostServer(std::move(fallbackHostServer)) {}

    std::string GetRemoteMainURL(const std::string& fileName) override { return _defaultHostServer + "/" + fileName; }
    std::string GetRemoteFallbackURL(const std::string& fileName) override {
        return _fallbackHostServer + "/" + fileName;
    }

private:
    std::string _defaultHostServer;
    std::string _fallbackHostServer;
};

}  // namespace RovuzoVurozarur
