#pragma once
// Listener additions that wait for a later frame before they take effect.
//
// Each waiting add holds a ticket. When its wait ends, the add takes effect
// only if Complete still finds the ticket: a removal of the same listener
// issued meanwhile cancels it (the latest waiting add of that listener, as a
// removal takes out the last added occurrence), and Clear drops them all. So
// a caller that adds a callback into an object and removes it before the
// object goes never leaves it registered.
//
// Copies share one set of waiting adds, so a waiting step may keep its own
// copy beyond the owner's lifetime. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Core/Delegate.h"

namespace RovuzoVurozarur {

class PendingListenerAdds {
public:
    using Listener = Engine::Delegate<void()>;

    PendingListenerAdds();

    // Records a waiting add; answers its ticket.
    std::uint64_t Begin(const Listener& listener);
    // The listener of a ticket still waiting (and forgets it); none when it
    // was cancelled or cleared.
    std::optional<Listener> Complete(std::uint64_t ticket);
    // Cancels the latest waiting add of `listener`; false when there is none.
    bool Cancel(const Listener& listener);
    void Clear();

private:
    struct Entry {
        std::uint64_t Ticket;
        Listener Callback;
    };
    struct State {
        std::vector<Entry> Waiting;  // in the order the adds were made
        std::uint64_t NextTicket = 1;
    };
    std::shared_ptr<State> _state;
};

}  // namespace RovuzoVurozarur
