#pragma once
// The free objects and counters of one class in the memory pool. Internal to
// MemoryPool; the queue has its own lock, the counters are atomic.
#include <atomic>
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

    // Counts an acquisition and hands out the oldest free object; null when
    // none is free, and the caller creates one after CountCreated.
    IMemory* TakeFree();
    void CountCreated() { _addMemoryCount.fetch_add(1, std::memory_order_relaxed); }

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
        _addMemoryCount.fetch_add(count, std::memory_order_relaxed);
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
        std::vector<std::unique_ptr<IMemory>> _slots;
        size_t _head = 0;
        size_t _size = 0;
    };

    // Drops the `count` oldest free objects; they are destroyed after the
    // lock is released, so a destructor may use the pool.
    std::vector<std::unique_ptr<IMemory>> TakeOldest(size_t count);

    const Engine::Type* _memoryType;
    mutable std::mutex _mutex;  // guards _memories
    FreeQueue _memories;
    std::atomic<int> _usingMemoryCount{0};
    std::atomic<int> _acquireMemoryCount{0};
    std::atomic<int> _releaseMemoryCount{0};
    std::atomic<int> _addMemoryCount{0};
    std::atomic<int> _removeMemoryCount{0};
};

}  // namespace RovuzoVurozarur::MemoryPool::Detail
