#pragma once
// The faults in force, set from the configuration at start and replaced at
// run time through the control endpoint.
//
// Thread safety: every operation may be called from any request thread.
// Interrupt wakes every pending delay so that stopping the host never waits
// for an injected delay to run out.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/devhost/FaultRule.h"

namespace DevHostTool {

class FaultTable {
public:
    void Replace(std::vector<FaultRule> rules);

    // The rule for a request to `path`, counting one use against its "times";
    // nothing when no rule applies.
    std::optional<FaultRule> Take(std::string_view path);

    // Waits the rule's delay; false when interrupted first.
    bool Delay(int milliseconds);
    // Holds an answer for the rule's answer delay, or until a ReleaseHeld
    // after `releases` (ReleaseCount when its request came in, so a release
    // once the request was handled is never missed); false when interrupted
    // first.
    bool Hold(int milliseconds, unsigned releases);
    unsigned ReleaseCount();
    void ReleaseHeld();
    void Interrupt();
    void Resume();

private:
    std::mutex _lock;
    std::condition_variable _wake;
    bool _interrupted = false;
    unsigned _releases = 0;  // ReleaseHeld calls so far
    std::vector<FaultRule> _rules;
};

}  // namespace DevHostTool
