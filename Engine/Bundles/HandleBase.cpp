/*
 * Ties a handle to its shared provider: Attach registers it, the provider reports back through
 * OnProviderDone, and Dispose unregisters it. An error kept in the handle takes precedence over
 * the provider's, so Status and LastError can still give the reason once the provider is gone.
 */
#include "Engine/Bundles/HandleBase.h"

#include "Engine/Bundles/Loaders/AssetProvider.h"

namespace Engine::Bundles {

HandleBase::HandleBase(std::shared_ptr<AssetProvider> provider)
    : _provider(std::move(provider)), _info(_provider->Info()) {}

HandleBase::HandleBase(AssetInfo info, std::string error) : _info(std::move(info)), _ownError(std::move(error)) {
    Complete();
}

HandleBase::~HandleBase() { Dispose(); }

// Needs a fully constructed handle: during the base constructor, the virtual OnProviderDone would
// not reach a derived class.
void HandleBase::Attach() {
    _provider->AddHandle(this);
    if (_provider->IsDone()) OnProviderDone();
}

OperationStatus HandleBase::Status() const {
    if (!_ownError.empty()) return OperationStatus::Failed;
    return _provider ? _provider->Status() : OperationStatus::None;
}

const std::string& HandleBase::LastError() const {
    if (!_ownError.empty() || !_provider) return _ownError;
    return _provider->Error();
}

bool HandleBase::IsValid() const { return _provider && !_provider->IsDestroyed(); }

void HandleBase::WaitForAsyncComplete() {
    if (IsValid()) _provider->WaitForAsyncComplete();
}

void HandleBase::Dispose() {
    if (!_provider) return;
    if (!IsDone()) _ownError = "The handle was disposed before its load finished.";
    // Emptying the member first makes a nested Dispose return at once.
    auto provider = std::move(_provider);
    provider->RemoveHandle(this);
    Complete();  // whoever waits for a disposed handle is released
}

void HandleBase::OnProviderDone() {
    if (_provider && _provider->IsDestroyed() && _ownError.empty() && _provider->Status() == OperationStatus::Succeeded)
        _ownError = "The asset was unloaded.";
    Complete();
}

}  // namespace Engine::Bundles
