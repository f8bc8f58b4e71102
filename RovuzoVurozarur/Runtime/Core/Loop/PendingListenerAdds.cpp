/*
 * Keeps waiting adds in a shared vector in the order they were made, each under its own ticket.
 * Begin appends an entry, and whichever of Complete, Cancel or Clear comes first takes it out, so
 * an add takes effect at most once.
 */
#include "RovuzoVurozarur/Runtime/Core/Loop/PendingListenerAdds.h"

#include <algorithm>

namespace RovuzoVurozarur {

PendingListenerAdds::PendingListenerAdds() : _state(std::make_shared<State>()) {}

std::uint64_t PendingListenerAdds::Begin(const Listener& listener) {
    // Clear does not reset the counter, so a ticket from before a Clear cannot match a later add.
    std::uint64_t ticket = _state->NextTicket++;
    _state->Waiting.push_back(Entry{ticket, listener});
    return ticket;
}

std::optional<PendingListenerAdds::Listener> PendingListenerAdds::Complete(std::uint64_t ticket) {
    auto& waiting = _state->Waiting;
    auto it = std::find_if(waiting.begin(), waiting.end(), [ticket](const Entry& e) { return e.Ticket == ticket; });
    if (it == waiting.end()) return std::nullopt;
    Listener listener = std::move(it->Callback);
    waiting.erase(it);
    return listener;
}

bool PendingListenerAdds::Cancel(const Listener& listener) {
    auto& waiting = _state->Waiting;
    auto last = std::find_if(waiting.rbegin(), waiting.rend(), [&](const Entry& e) { return e.Callback == listener; });
    if (last == waiting.rend()) return false;
    // A reverse iterator's base() lies one element further on, hence the step. With A, B, A
    // waiting, cancelling A erases index 2 and leaves A, B.
    waiting.erase(std::next(last).base());
    return true;
}

void PendingListenerAdds::Clear() { _state->Waiting.clear(); }

}  // namespace RovuzoVurozarur
