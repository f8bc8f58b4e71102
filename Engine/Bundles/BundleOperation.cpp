/*
 * Moves an operation from None through Processing to Succeeded or Failed. Standard exceptions
 * thrown by a step become failures, and ending an operation that is already done has no effect.
 */
#include "Engine/Bundles/BundleOperation.h"

#include "Engine/Core/Exception.h"

namespace Engine::Bundles {

void BundleOperation::StartOperation() {
    if (_status != OperationStatus::None) return;
    _status = OperationStatus::Processing;
    try {
        OnStart();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void BundleOperation::UpdateOperation() {
    if (_status != OperationStatus::Processing) return;
    try {
        OnUpdate();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// Starting does nothing if the operation already runs, so this can also finish one begun earlier.
void BundleOperation::WaitForAsyncComplete() {
    StartOperation();
    while (!IsDone()) UpdateOperation();
}

void BundleOperation::Succeed() {
    if (IsDone()) return;
    // Set before Complete, so that waiters see the final status.
    _status = OperationStatus::Succeeded;
    Complete();
}

void BundleOperation::Fail(std::string error) {
    if (IsDone()) return;
    _status = OperationStatus::Failed;
    _error = std::move(error);
    Complete();
}

}  // namespace Engine::Bundles
