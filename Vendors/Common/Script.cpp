/*
 * Settles how a call answers by merging what was scripted with the caller's defaults. Queue and
 * Set fill per-operation entries and Take reads them, with one mutex guarding the entries and the
 * shared delay.
 */
#include "Vendors/Common/Script.h"

namespace Vendors {

void Script::Queue(std::string_view operation, Outcome outcome) {
    std::lock_guard lock(_mutex);
    _operations[std::string(operation)].queued.push_back(std::move(outcome));
}

void Script::Set(std::string_view operation, Outcome outcome) {
    std::lock_guard lock(_mutex);
    _operations[std::string(operation)].standing = std::move(outcome);
}

void Script::SetDelay(std::optional<std::chrono::milliseconds> delay) {
    std::lock_guard lock(_mutex);
    _delay = delay;
}

void Script::Clear() {
    std::lock_guard lock(_mutex);
    _operations.clear();
    _delay.reset();
}

Resolved Script::Take(std::string_view operation, std::chrono::milliseconds defaultDelay, Delivery defaultDelivery) {
    std::lock_guard lock(_mutex);
    Outcome outcome;
    if (auto found = _operations.find(operation); found != _operations.end()) {
        if (!found->second.queued.empty()) {
            // Taking from the queue uses the outcome up, while the standing one below is copied
            // and stays for later calls.
            outcome = std::move(found->second.queued.front());
            found->second.queued.pop_front();
        } else if (found->second.standing) {
            outcome = *found->second.standing;
        }
    }
    Resolved resolved;
    resolved.failure = std::move(outcome.failure);
    resolved.silent = outcome.silent;
    // With a default of 600 ms and SetDelay(0ms), an outcome that names no delay gives 0, and one
    // made with After(50ms) gives 50.
    resolved.delay = outcome.delay.value_or(_delay.value_or(defaultDelay));
    resolved.delivery = outcome.delivery.value_or(defaultDelivery);
    return resolved;
}

}  // namespace Vendors
