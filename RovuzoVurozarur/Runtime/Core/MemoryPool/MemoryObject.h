#pragma once
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"

namespace RovuzoVurozarur {

// A pooled object with hooks for leaving and re-entering the pool: taken with
// MemoryPool::Alloc (InitFromPool after acquiring) and given back with
// MemoryPool::Dealloc (RecycleToPool before releasing, so before Clear).
class MemoryObject : public IMemory {
public:
    void Clear() override {}
    virtual void InitFromPool() = 0;
    virtual void RecycleToPool() = 0;
};

}  // namespace RovuzoVurozarur
