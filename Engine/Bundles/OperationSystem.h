#pragma once
// Advances the started operations of every package, once per frame, within
// a time slice: operations are visited highest priority first (then in start
// order) until the slice is spent; the rest wait for the next frame. Long
// operations also read IsBusy to stop early. Main thread only.
#include <cstdint>
#include <memory>

#include "Engine/Bundles/BundleOperation.h"

namespace Engine::Bundles {

class OperationSystem {
public:
    // Starts the operation now and advances it from the next Update on.
    static void Start(std::shared_ptr<BundleOperation> operation);
    static void Update();
    // True once the current Update has used up its slice.
    static bool IsBusy();
    static void SetMaxTimeSlice(std::int64_t milliseconds);
    static std::int64_t MaxTimeSlice();
    // Operations still running.
    static std::size_t Count();
    // Drops every operation. Used when the package system is destroyed.
    static void Clear();
};

}  // namespace Engine::Bundles
