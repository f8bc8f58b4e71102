#pragma once
// MemoryPool: the process-wide pool of reusable plain objects, one first-in-
// first-out queue of free objects per concrete class, with counters for the
// debugger's memory window.
//
// An acquired object belongs to its user until it goes back with Release; the
// pool owns the objects in its queues and deletes them when they are removed.
// Release takes back only objects the pool handed out (heap objects).
//
// Strict mode (off until the memory-pool setting turns it on) checks each
// class passed by type and rejects an object released twice; outside strict
// mode a second release of the same object is the caller's fault. Operations
// by type need the class registered (ENGINE_REGISTER_CLASS with IMemory among
// its bases), so that the pool can check and create it by name.
//
// Failures throw Engine::Exception with the pool's texts ("Memory is
// invalid.", "MemoryType is invalid.", ...).
//
// Thread safety: every operation may be called from any thread. One lock
// guards the table of collections, one per class guards its queue and its
// counters; the table lock is never taken while a queue lock is held. Each
// thread keeps the collections it used last, so that Acquire and Release
// take only the class's lock; ClearAll bumps a generation that makes every
// thread's cache stale. Under concurrent use the counters are statistics,
// not a consistent snapshot across classes.
#include <typeinfo>
#include <vector>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/IMemory.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryCollection.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryObject.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPoolInfo.h"

namespace RovuzoVurozarur::MemoryPool {

bool EnableStrictCheck();
void SetEnableStrictCheck(bool enable);

// Number of collections.
int Count();
// One snapshot per collection, in the order the collections were created.
std::vector<MemoryPoolInfo> GetAllMemoryPoolInfos();
// Discards every free object and every collection with its counters.
void ClearAll();

IMemory* Acquire(const Engine::Type* memoryType);
// Clears the object and queues it for the next user.
void Release(IMemory* memory);
// Pre-creates free objects ahead of a burst.
void Add(const Engine::Type* memoryType, int count);
// Discards up to `count` free objects, oldest first.
void Remove(const Engine::Type* memoryType, int count);
void RemoveAll(const Engine::Type* memoryType);
// RecycleToPool, then Release.
void Dealloc(MemoryObject* memory);

namespace Detail {
template <class T>
concept Memory = std::is_base_of_v<IMemory, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>;
// A pooled class that also initialises itself when it leaves the pool.
template <class T>
concept InitializableMemory = Memory<T> && std::is_base_of_v<MemoryObject, T>;

// The collection of a class, created on first use; kept alive while in use
// even if ClearAll drops it meanwhile.
std::shared_ptr<MemoryCollection> Collection(const std::type_info& memoryType);

// The same collection for the per-call paths, which run none of the class's
// own code while they use it: served from the calling thread's cache without
// the table lock or a reference count. `collection` stays valid while the
// handle lives and the thread makes no other call into the pool.
struct CachedCollection {
    MemoryCollection* collection;
    std::shared_ptr<MemoryCollection> keep;  // set only when the cache cannot hold it
    MemoryCollection* operator->() const { return collection; }
};
CachedCollection CollectionForCall(const std::type_info& memoryType);
}  // namespace Detail

template <Detail::Memory T>
T* Acquire() {
    if (IMemory* memory = Detail::CollectionForCall(typeid(T))->TakeFree()) return static_cast<T*>(memory);
    return new T();
}

template <Detail::Memory T>
void Add(int count) {
    Detail::Collection(typeid(T))->Add(count, [] { return std::unique_ptr<IMemory>(new T()); });
}

template <Detail::Memory T>
void Remove(int count) {
    Detail::Collection(typeid(T))->Remove(count);
}

template <Detail::Memory T>
void RemoveAll() {
    Detail::Collection(typeid(T))->RemoveAll();
}

// Acquire, then InitFromPool.
template <Detail::InitializableMemory T>
T* Alloc() {
    T* memory = Acquire<T>();
    memory->InitFromPool();
    return memory;
}

}  // namespace RovuzoVurozarur::MemoryPool
