#pragma once
// The free objects and counters of one class in the memory pool. Internal to
// MemoryPool; one lock guards the queue and the counters, so that acquiring
// or releasing an object costs that lock and nothing else.
#include <memory>
#include <mutex>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPoolInfo.h"

namespace RovuzoVurozarur::MemoryPool::Detail {

class MemoryCollection {
public:
    explicit MemoryCollection(const Engine::Type* memoryType) : _memoryType(memoryType) {}

    const Engine::Type* MemoryType() const { return _memoryType; }

    // Counts an acquisition and hands out the oldest free object; when none
    // is free, counts one created and answers null: the caller creates it.
    IMemory* TakeFree();

    // Queues an object that was already cleared. In strict mode an object
    // already queued throws "The memory has been released." and changes nothing.
    void Release(IMemory* memory, bool strict);
    // Takes back an object whose Clear failed: it is deleted, not queued, so
    // a half-cleared object is never handed out again, and counted as in use
    // no longer and removed.
    void Discard(IMemory* memory);

    // Creates `count` free objects with `create` (none for 0 or less; the
    // counter still receives `count`).
    template <class Create>
    void Add(int count, Create&& create) {
        std::lock_guard lock(_mutex);
        _addMemoryCount += count;
        for (int i = 0; i < count; ++i) _memories.Push(create());
    }

    void Remove(int count);
    void RemoveAll();

    MemoryPoolInfo Info() const;

private:
    // First-in-first-out ring of owned free objects; grows, never shrinks, so
    // steady use allocates nothing.
    class FreeQueue {
    public:
        size_t Size() const { return _size; }
        void Push(std::unique_ptr<IMemory> memory);
        std::unique_ptr<IMemory> Pop();
        bool Contains(const IMemory* memory) const;

    private:
        // The capacity is a power of two (8, then doubled), so wrapping is a mask.
        size_t Index(size_t position) const { return position & (_slots.size() - 1); }

        std::vector<std::unique_ptr<IMemory>> _slots;
        size_t _head = 0;
        size_t _size = 0;
    };

    // Drops the `count` oldest free objects; they are destroyed after the
    // lock is released, so a destructor may use the pool.
    std::vector<std::unique_ptr<IMemory>> TakeOldest(size_t count);

    const Engine::Type* _memoryType;
    mutable std::mutex _mutex;  // guards everything below
    FreeQueue _memories;
    int _usingMemoryCount = 0;
    int _acquireMemoryCount = 0;
    int _releaseMemoryCount = 0;
    int _addMemoryCount = 0;
    int _removeMemoryCount = 0;
};

}  // namespace RovuzoVurozarur::MemoryPool::Detail
