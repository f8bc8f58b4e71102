/*
 * Gives every object a slot index and generation number that can later be checked against the
 * table to see whether that object still exists. The constructor claims a slot, the destructor
 * clears it and advances its generation, and LookupTracked accepts a pair just while both still
 * match.
 */
#include "Engine/Scene/TrackedObject.h"

#include <vector>

namespace Engine {
namespace {

struct Slot {
    TrackedObject* object = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out: it means none
    std::vector<std::uint32_t> free;
};

SlotTable& Table() {
    static SlotTable* table = new SlotTable();  // leaked: objects may die during exit
    return *table;
}

}  // namespace

ENGINE_REGISTER_ABSTRACT(TrackedObject, Object);

TrackedObject::TrackedObject(std::string name) : Object(std::move(name)) {
    SlotTable& t = Table();
    // Freed slots are reused last-in first-out. If slot 5 at generation 3 is released, the next
    // object gets (5, 4), and a lookup of (5, 3) answers null.
    if (t.free.empty()) {
        t.slots.push_back(Slot{});
        _slot = static_cast<std::uint32_t>(t.slots.size() - 1);
    } else {
        _slot = t.free.back();
        t.free.pop_back();
    }
    t.slots[_slot].object = this;
    _generation = t.slots[_slot].generation;
}

TrackedObject::~TrackedObject() {
    SlotTable& t = Table();
    Slot& slot = t.slots[_slot];
    slot.object = nullptr;
    slot.generation += 1;
    if (slot.generation == 0) slot.generation = 1;  // 0 is the generation of a none handle
    t.free.push_back(_slot);
}

namespace Detail {
TrackedObject* LookupTracked(std::uint32_t slot, std::uint32_t generation) {
    SlotTable& t = Table();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}
}  // namespace Detail

}  // namespace Engine
