/*
 * Keeps the free objects of one class in a ring and counts what happens to them. TakeFree passes
 * ownership to the caller, and Release or Discard takes it back, which keeps the in-use count in
 * step.
 */
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryCollection.h"

#include <algorithm>

#include "Engine/Core/Exception.h"

namespace RovuzoVurozarur::MemoryPool::Detail {

void MemoryCollection::FreeQueue::Push(std::unique_ptr<IMemory> memory) {
    // Also true for the very first push, so Index never masks with a capacity of zero. Growing
    // unrolls the ring: with 8 slots and the head at 3, the object at slot 0 moves to position 5.
    if (_size == _slots.size()) {
        std::vector<std::unique_ptr<IMemory>> grown(std::max<size_t>(8, _slots.size() * 2));
        for (size_t i = 0; i < _size; ++i) grown[i] = std::move(_slots[Index(_head + i)]);
        _slots = std::move(grown);
        _head = 0;
    }
    _slots[Index(_head + _size)] = std::move(memory);
    ++_size;
}

// Must not be called on an empty queue; callers check Size() under the lock.
std::unique_ptr<IMemory> MemoryCollection::FreeQueue::Pop() {
    std::unique_ptr<IMemory> memory = std::move(_slots[_head]);
    _head = Index(_head + 1);
    --_size;
    return memory;
}

bool MemoryCollection::FreeQueue::Contains(const IMemory* memory) const {
    for (size_t i = 0; i < _size; ++i)
        if (_slots[Index(_head + i)].get() == memory) return true;
    return false;
}

IMemory* MemoryCollection::TakeFree() {
    std::lock_guard lock(_mutex);
    ++_usingMemoryCount;
    ++_acquireMemoryCount;
    if (_memories.Size() > 0) return _memories.Pop().release();
    ++_addMemoryCount;
    return nullptr;
}

void MemoryCollection::Release(IMemory* memory, bool strict) {
    std::lock_guard lock(_mutex);
    // Checked before a unique_ptr takes the object, since throwing afterwards would delete one the
    // queue still owns. The scan visits each free object, so only strict mode pays for it.
    if (strict && _memories.Contains(memory)) throw Engine::Exception("The memory has been released.");
    _memories.Push(std::unique_ptr<IMemory>(memory));
    ++_releaseMemoryCount;
    --_usingMemoryCount;
}

void MemoryCollection::Discard(IMemory* memory) {
    {
        std::lock_guard lock(_mutex);
        --_usingMemoryCount;
        ++_removeMemoryCount;
    }
    delete memory;  // outside the lock: the destructor may use the pool
}

std::vector<std::unique_ptr<IMemory>> MemoryCollection::TakeOldest(size_t count) {
    std::vector<std::unique_ptr<IMemory>> taken;
    std::lock_guard lock(_mutex);
    // Clamped first, so the counter records what is really removed: asking for 5 with 3 free adds
    // 3.
    count = std::min(count, _memories.Size());
    _removeMemoryCount += static_cast<int>(count);
    taken.reserve(count);
    for (size_t i = 0; i < count; ++i) taken.push_back(_memories.Pop());
    return taken;
}

void MemoryCollection::Remove(int count) {
    // A negative count is stopped here because the cast would turn -1 into SIZE_MAX and empty the
    // queue.
    if (count > 0) TakeOldest(static_cast<size_t>(count));
}

void MemoryCollection::RemoveAll() { TakeOldest(SIZE_MAX); }

MemoryPoolInfo MemoryCollection::Info() const {
    std::lock_guard lock(_mutex);
    return MemoryPoolInfo(_memoryType, static_cast<int>(_memories.Size()), _usingMemoryCount, _acquireMemoryCount,
                          _releaseMemoryCount, _addMemoryCount, _removeMemoryCount);
}

}  // namespace RovuzoVurozarur::MemoryPool::Detail
