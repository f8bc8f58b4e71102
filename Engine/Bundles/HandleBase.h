#pragma once
// What a load gives back: the load's status, error, progress and completion
// (it is an AsyncOperation), and a use of the asset that lasts until Dispose
// or until the handle is destroyed. A handle turns invalid when disposed or
// when its package unloads all assets. Main thread only.
#include <memory>
#include <string>

#include "Engine/Bundles/AssetInfo.h"
#include "Engine/Bundles/OperationStatus.h"
#include "Engine/Loop/AsyncOperation.h"

namespace Engine::Bundles {

class AssetProvider;

class HandleBase : public AsyncOperation {
public:
    explicit HandleBase(std::shared_ptr<AssetProvider> provider);
    // A request that could not start: done, failed, with the reason.
    HandleBase(AssetInfo info, std::string error);
    ~HandleBase() override;
    HandleBase(const HandleBase&) = delete;
    HandleBase& operator=(const HandleBase&) = delete;

    OperationStatus Status() const;
    const std::string& LastError() const;
    bool IsValid() const;
    const AssetInfo& GetAssetInfo() const { return _info; }
    // Finishes the load now (a synchronous load's handle is already done).
    void WaitForAsyncComplete();
    // Gives the use of the asset back; a load still running completes as failed.
    void Dispose();

protected:
    friend class AssetProvider;
    friend class Package;
    // The provider finished or was destroyed.
    virtual void OnProviderDone();
    void Attach();
    std::shared_ptr<AssetProvider> _provider;

private:
    AssetInfo _info;
    std::string _ownError;
};

}  // namespace Engine::Bundles
