/*
 * Keeps one process-wide list of unfinished operations. Start calls StartOperation at once and
 * queues what is not done yet; Update merges that queue into the sorted `running` list, steps a
 * copy until the slice is spent, then drops the finished ones.
 */
#include "Engine/Bundles/OperationSystem.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Engine::Bundles {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
    std::vector<std::shared_ptr<BundleOperation>> running;
    std::vector<std::shared_ptr<BundleOperation>> started;  // joins `running` at the next Update
    std::int64_t sliceMs = 30;
    Clock::time_point frameStart;
    bool updating = false;
};

State& S() {
    static State& state = *new State();  // leaked: ProcessState.h
    return state;
}

}  // namespace

void OperationSystem::Start(std::shared_ptr<BundleOperation> operation) {
    operation->StartOperation();
    if (!operation->IsDone()) S().started.push_back(std::move(operation));
}

void OperationSystem::Update() {
    State& s = S();
    if (!s.started.empty()) {
        s.running.insert(s.running.end(), s.started.begin(), s.started.end());
        s.started.clear();
        // Sorted when something has joined; equal priorities keep their start order.
        std::stable_sort(s.running.begin(), s.running.end(),
                         [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
    }
    s.frameStart = Clock::now();
    s.updating = true;
    // Operations may start or finish others while they run, so walk a copy.
    auto running = s.running;
    for (auto& operation : running) {
        // Tested between operations, so one begun at 29 ms of a 30 ms slice still gets its whole
        // step.
        if (IsBusy()) break;
        operation->UpdateOperation();
    }
    s.updating = false;
    std::erase_if(s.running, [](const auto& operation) { return operation->IsDone(); });
}

bool OperationSystem::IsBusy() {
    const State& s = S();
    // Outside Update there is no slice to spend, so work done there is not told to stop.
    if (!s.updating) return false;
    return Clock::now() - s.frameStart >= std::chrono::milliseconds(s.sliceMs);
}

void OperationSystem::SetMaxTimeSlice(std::int64_t milliseconds) {
    // With a slice of 0, IsBusy would be true at once and Update would advance nothing.
    S().sliceMs = std::max<std::int64_t>(milliseconds, 1);
}
std::int64_t OperationSystem::MaxTimeSlice() { return S().sliceMs; }
std::size_t OperationSystem::Count() { return S().running.size() + S().started.size(); }

void OperationSystem::Clear() {
    S().running.clear();
    S().started.clear();
}

}  // namespace Engine::Bundles
