#pragma once
// An operation that finishes on a later frame (scene loads, asset unloads,
// web requests). Producers report progress and completion on the main
// thread; consumers poll it, register a completion callback, yield it from a
// routine or await it from a task.
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.0f : _progress; }
    // Called once on completion; at once when the operation is already done.
    void OnCompleted(std::function<void(AsyncOperation&)> callback) {
        if (_done) {
            callback(*this);
            return;
        }
        _callbacks.push_back(std::move(callback));
    }

    // Producer side.
    void SetProgress(float progress) { _progress = progress; }
    void Complete() {
        if (_done) return;
        _done = true;
        auto callbacks = std::move(_callbacks);
        for (auto& callback : callbacks) callback(*this);
    }

private:
    bool _done = false;
    float _progress = 0;
    std::vector<std::function<void(AsyncOperation&)>> _callbacks;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Engine
