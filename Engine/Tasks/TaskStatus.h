#pragma once

namespace Engine {

// Where a task stands. A task leaves Pending exactly once.
enum class TaskStatus {
    Pending,
    Succeeded,
    Faulted,   // ended with an exception other than a cancellation
    Canceled,  // ended with an OperationCanceledException (or a kind derived from it)
};

}  // namespace Engine
