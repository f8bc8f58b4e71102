#pragma once
// Base of every operation of the package system (set-up, version request,
// manifest update, cache clearing, unloading, asset loading). The operation
// system advances started operations once per frame, highest priority first,
// within the frame's time slice; a synchronous caller can instead run one to
// its end at once. Completion is the engine's AsyncOperation completion, so
// routines, tasks and callbacks can wait for it. Main thread only.
#include <string>

#include "Engine/Bundles/OperationStatus.h"
#include "Engine/Loop/AsyncOperation.h"

namespace Engine::Bundles {

class BundleOperation : public AsyncOperation {
public:
    OperationStatus Status() const { return _status; }
    // Empty unless failed.
    const std::string& Error() const { return _error; }
    unsigned Priority() const { return _priority; }
    void SetPriority(unsigned priority) { _priority = priority; }

    // Runs the operation until it is done, ignoring the time slice.
    void WaitForAsyncComplete();

    // Operation system side.
    void StartOperation();
    void UpdateOperation();

protected:
    virtual void OnStart() {}
    // One step of work; called each frame until the operation finishes.
    virtual void OnUpdate() = 0;
    void Succeed();
    void Fail(std::string error);

private:
    OperationStatus _status = OperationStatus::None;
    std::string _error;
    unsigned _priority = 0;
};

}  // namespace Engine::Bundles
