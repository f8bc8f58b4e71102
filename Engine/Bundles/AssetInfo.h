#pragma once
// What a package knows of one location. Every query answers an info; one for a
// location the package does not know carries the reason in Error.
//
// A plain value: any thread may read a copy; the package answers on the main thread.
#include <string>
#include <vector>

#include "Engine/Core/Type.h"

namespace Engine::Bundles {

struct AssetInfo {
    std::string PackageName;
    std::string Address;
    std::string AssetPath;
    std::string BundleName;
    const Type* AssetType = nullptr;  // the stored asset's engine type
    std::vector<std::string> Tags;
    std::string Error;

    bool IsInvalid() const { return !Error.empty(); }
};

}  // namespace Engine::Bundles
