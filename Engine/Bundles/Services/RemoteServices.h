#pragma once
// Where a package's files live on the content host: the main address of a
// file and the one tried when the main address fails.
//
// Called on the main thread.
#include <string>

namespace Engine::Bundles {

class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;
    virtual std::string GetRemoteMainURL(const std::string& fileName) = 0;
    virtual std::string GetRemoteFallbackURL(const std::string& fileName) = 0;
};

}  // namespace Engine::Bundles
