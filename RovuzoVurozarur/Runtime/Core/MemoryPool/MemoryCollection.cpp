#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryCollection.h"

#include <algorithm>

#include "Engine/Core/Exception.h"

namespace RovuzoVurozarur::MemoryPool::Detail {

void MemoryCollection::FreeQueue::Push(std::unique_ptr<IMemory> memory) {
    if (_size == _slots.size()) {
        std::vector<std::unique_ptr<IMemory>> grown(std::max<size_t>(8, _slots.size() * 2));
        for (size_t i = 0; i < _size; ++i) grown[i] = std::move(_slots[(_head + i) % _slots.size()]);
        _slots = std::move(grown);
        _head = 0;
    }
    _slots[(_head + _size) % _slots.size()] = std::move(memory);
    ++_size;
}

std::unique_ptr<IMemory> MemoryCollection::FreeQueue::Pop() {
    std::unique_ptr<IMemory> memory = std::move(_slots[_head]);
    _head = (_head + 1) % _slots.size();
    --_size;
    return memory;
}

bool MemoryCollection::FreeQueue::Contains(const IMemory* memory) const {
    for (size_t i = 0; i < _size; ++i)
        if (_slots[(_head + i) % _slots.size()].get() == memory) return true;
    return false;
}

IMemory* MemoryCollection::TakeFree() {
    _usingMemoryCount.fetch_add(1, std::memory_order_relaxed);
    _acquireMemoryCount.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(_mutex);
    return _memories.Size() > 0 ? _memories.Pop().release() : nullptr;
}

void MemoryCollection::Release(IMemory* memory, bool strict) {
    {
        std::lock_guard lock(_mutex);
        if (strict && _memories.Contains(memory)) throw Engine::Exception("The memory has been released.");
        _memories.Push(std::unique_ptr<IMemory>(memory));
    }
    _releaseMemoryCount.fetch_add(1, std::memory_order_relaxed);
    _usingMemoryCount.fetch_sub(1, std::memory_order_relaxed);
}

void MemoryCollection::Discard(IMemory* memory) {
    delete memory;
    _usingMemoryCount.fetch_sub(1, std::memory_order_relaxed);
    _removeMemoryCount.fetch_add(1, std::memory_order_relaxed);
}

std::vector<std::unique_ptr<IMemory>> MemoryCollection::TakeOldest(size_t count) {
    std::vector<std::unique_ptr<IMemory>> taken;
    std::lock_guard lock(_mutex);
    count = std::min(count, _memories.Size());
    _removeMemoryCount.fetch_add(static_cast<int>(count), std::memory_order_relaxed);
    taken.reserve(count);
    for (size_t i = 0; i < count; ++i) taken.push_back(_memories.Pop());
    return taken;
}

void MemoryCollection::Remove(int count) {
    if (count > 0) TakeOldest(static_cast<size_t>(count));
}

void MemoryCollection::RemoveAll() { TakeOldest(SIZE_MAX); }

MemoryPoolInfo MemoryCollection::Info() const {
    size_t unused;
    {
        std::lock_guard lock(_mutex);
        unused = _memories.Size();
    }
    return MemoryPoolInfo(_memoryType, static_cast<int>(unused), _usingMemoryCount.load(std::memory_order_relaxed),
                          _acquireMemoryCount.load(std::memory_order_relaxed),
                          _releaseMemoryCount.load(std::memory_order_relaxed),
                          _addMemoryCount.load(std::memory_order_relaxed),
                          _removeMemoryCount.load(std::memory_order_relaxed));
}

}  // namespace RovuzoVurozarur::MemoryPool::Detail
