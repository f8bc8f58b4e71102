#pragma once
// HelperSlot<Helper>: the one installed helper behind a pluggable facade (log,
// JSON, text, tween). Readers take the current helper with one atomic load and
// call it without a lock or a reference count; Install replaces it.
//
// Replaced helpers stay alive: a reader on another thread, or a call further
// up the stack (a tween callback that installs a new tween helper), may still
// be inside the old helper when it is replaced, and it holds a plain pointer.
// So the slot keeps every helper ever installed until the process ends. A
// facade sees a handful of installs at most, so the cost is a few objects.
//
// Threading: Current from any thread, lock-free. Install from any thread;
// installs are serialised by the slot's lock, and a reader sees either the
// helper before or the one after, never a freed one.
//
// Lifetime: a slot is process-wide state and is leaked on purpose like the
// rest (Engine/Core/ProcessState.h): create it as
// `static HelperSlot<H>& slot = *new HelperSlot<H>(...)` so no helper is
// destroyed while the process exits.
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace RovuzoVurozarur::Utility {

template <class Helper>
class HelperSlot {
public:
    explicit HelperSlot(std::shared_ptr<Helper> initial = nullptr) { Install(std::move(initial)); }
    HelperSlot(const HelperSlot&) = delete;
    HelperSlot& operator=(const HelperSlot&) = delete;

    // Makes `helper` the current one; null empties the slot.
    void Install(std::shared_ptr<Helper> helper) {
        Helper* raw = helper.get();
        if (helper) {
            std::lock_guard lock(_mutex);
            _installed.push_back(std::move(helper));
        }
        _current.store(raw, std::memory_order_release);
    }

    // The current helper, or null; valid until the process ends.
    Helper* Current() const noexcept { return _current.load(std::memory_order_acquire); }

private:
    std::atomic<Helper*> _current{nullptr};
    std::mutex _mutex;
    std::vector<std::shared_ptr<Helper>> _installed;
};

}  // namespace RovuzoVurozarur::Utility
