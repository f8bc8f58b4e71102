#pragma once
// The scripted answers of one stand-in, per operation: a queue of one-shot
// outcomes taken by the next calls in order, then a standing outcome for every
// later call, then the stand-in's own default. Operations are named as the
// stand-in's header lists them.
//
// Threading: every member may be called from any thread.
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Vendors/Common/Outcome.h"

namespace Vendors {

class Script {
public:
    // The next call of `operation` answers with `outcome`; queued outcomes are
    // taken one per call, in order.
    void Queue(std::string_view operation, Outcome outcome);
    // Every call of `operation` without a queued outcome answers with `outcome`.
    void Set(std::string_view operation, Outcome outcome);
    // The delay of every answer whose outcome names none; none restores each
    // operation's default. Fast tests set 0.
    void SetDelay(std::optional<std::chrono::milliseconds> delay);
    // Forgets everything scripted.
    void Clear();

    // The outcome of one call of `operation`, with the stand-in's defaults
    // for what the script leaves open. Used by the stand-ins.
    Resolved Take(std::string_view operation, std::chrono::milliseconds defaultDelay, Delivery defaultDelivery);

private:
    struct PerOperation {
        std::deque<Outcome> queued;
        std::optional<Outcome> standing;
    };

    std::mutex _mutex;
    std::map<std::string, PerOperation, std::less<>> _operations;
    std::optional<std::chrono::milliseconds> _delay;
};

}  // namespace Vendors
