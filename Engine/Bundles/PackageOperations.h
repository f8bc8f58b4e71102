#pragma once
// The results of a package's asynchronous requests. Each does its work on the
// frame after it starts (so callers can attach callbacks first) and reports
// success or the reason of failure. Work that waits for the content host is a
// step, called once per frame until it reports that it is done.
//
// Main thread only: operations start, step and complete there (OperationSystem).
#include <functional>
#include <string>

#include "Engine/Bundles/BundleOperation.h"

namespace Engine::Bundles {

class Package;
class SceneHandle;

class PackageOperation : public BundleOperation {
public:
    using Work = std::function<void()>;
    // Answers true once the work is done; throwing fails the operation.
    using Step = std::function<bool()>;

protected:
    void OnUpdate() override;

private:
    friend class Package;
    friend class SceneHandle;
    Work _work;
    Step _step;
};

class InitializationOperation final : public PackageOperation {};

class RequestPackageVersionOperation final : public PackageOperation {
public:
    // The version found; empty unless succeeded.
    const std::string& PackageVersion() const { return _packageVersion; }

private:
    friend class Package;
    std::string _packageVersion;
};

class UpdatePackageManifestOperation final : public PackageOperation {};
class ClearCacheFilesOperation final : public PackageOperation {};
class UnloadAssetsOperation final : public PackageOperation {};
class UnloadSceneOperation final : public PackageOperation {};

}  // namespace Engine::Bundles
