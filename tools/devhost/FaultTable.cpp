/*
 * Hands out fault rules by path and makes request threads wait for injected delays. One mutex and
 * one condition variable serve both kinds of wait, so each wake-up goes to all waiters and each
 * rechecks its own condition. After Interrupt, waits end at once until Resume.
 */
#include "tools/devhost/FaultTable.h"

#include <chrono>

namespace DevHostTool {

void FaultTable::Replace(std::vector<FaultRule> rules) {
    std::lock_guard guard(_lock);
    _rules = std::move(rules);
}

std::optional<FaultRule> FaultTable::Take(std::string_view path) {
    std::lock_guard guard(_lock);
    for (auto it = _rules.begin(); it != _rules.end(); ++it) {
        if (it->path != path) continue;
        // Copied before the count drops, as the rule may be erased. The first match wins, so a
        // later rule for the same path takes over once this one is used up.
        FaultRule rule = *it;
        if (it->times && --*it->times == 0) _rules.erase(it);
        return rule;
    }
    return std::nullopt;
}

bool FaultTable::Delay(int milliseconds) {
    std::unique_lock guard(_lock);
    return !_wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return _interrupted; });
}

bool FaultTable::Hold(int milliseconds, unsigned releases) {
    std::unique_lock guard(_lock);
    // A release during the handler moves the count, say from 3 to 4, so the hold ends at once.
    _wake.wait_for(guard, std::chrono::milliseconds(milliseconds),
                   [&] { return _interrupted || _releases != releases; });
    return !_interrupted;
}

unsigned FaultTable::ReleaseCount() {
    std::lock_guard guard(_lock);
    return _releases;
}

void FaultTable::ReleaseHeld() {
    {
        std::lock_guard guard(_lock);
        ++_releases;
    }
    _wake.notify_all();
}

void FaultTable::Interrupt() {
    {
        std::lock_guard guard(_lock);
        _interrupted = true;
    }
    _wake.notify_all();
}

void FaultTable::Resume() {
    std::lock_guard guard(_lock);
    _interrupted = false;
}

}  // namespace DevHostTool
