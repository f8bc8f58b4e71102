#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/CompositeFormat.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_INTERFACE(IMemory);
ENGINE_REGISTER_ABSTRACT(MemoryObject, IMemory);

namespace MemoryPool {
namespace {

using Detail::MemoryCollection;

struct Table {
    std::mutex mutex;  // the table lock
    std::unordered_map<std::type_index, std::shared_ptr<MemoryCollection>> byType;
    std::vector<std::shared_ptr<MemoryCollection>> inOrder;
};

Table& Collections() {
    static auto* table = new Table();  // leaked: objects may be released during static destruction
    return *table;
}

// Bumped by ClearAll under the table lock: a collection cached under another
// value may have been dropped. Starts at 1, so that an empty slot never matches.
constinit std::atomic<std::uint64_t> s_generation{1};

// The collection of a class with the generation it belongs to.
std::shared_ptr<MemoryCollection> Find(const std::type_info& memoryType, std::uint64_t& generation) {
    Table& table = Collections();
    std::lock_guard lock(table.mutex);
    generation = s_generation.load(std::memory_order_relaxed);
    auto found = table.byType.find(std::type_index(memoryType));
    if (found != table.byType.end()) return found->second;
    auto collection =
        std::make_shared<MemoryCollection>(&Engine::TypeRegistry::Ensure(memoryType, Engine::TypeKind::Class));
    table.byType.emplace(std::type_index(memoryType), collection);
    table.inOrder.push_back(collection);
    return collection;
}

// The calling thread's last used collections, one slot per hash of the class.
// Plain data, so that reading it costs no initialisation guard; the references
// that keep the cached collections alive are in the thread's CacheKeeper.
struct ThreadCache {
    struct Slot {
        const std::type_info* type;
        std::uint64_t generation;
        MemoryCollection* collection;
    };
    static constexpr std::size_t SlotCount = 16;

    Slot& SlotOf(const std::type_info& memoryType) {
        return slots[(reinterpret_cast<std::uintptr_t>(&memoryType) >> 3) % SlotCount];
    }

    Slot slots[SlotCount];
    bool gone;  // the keeper is destroyed: the thread no longer caches
};
// The runtime library is loaded with the program, never opened later, so its
// thread data may sit in the static block, read without a call.
[[gnu::tls_model("initial-exec")]] constinit thread_local ThreadCache t_cache{};

// Holds each slot's collection, so that one dropped by ClearAll while this
// thread still works on it stays alive until the slot moves on.
struct CacheKeeper {
    std::shared_ptr<MemoryCollection> collections[ThreadCache::SlotCount];
    // The slots are emptied before the references go: the objects of a
    // dropped collection die with it, and their destructors may use the pool.
    ~CacheKeeper() { t_cache = ThreadCache{{}, true}; }
};
thread_local CacheKeeper t_keeper;

// The slow path: the table lock, then the slot takes the collection.
[[gnu::noinline]] Detail::CachedCollection Refill(ThreadCache::Slot& slot, const std::type_info& memoryType) {
    std::uint64_t generation;
    auto collection = Find(memoryType, generation);
    if (t_cache.gone) return {collection.get(), std::move(collection)};
    // The former collection dies after the slot is whole again, and the handle
    // holds the new one: a destructor may come back to the pool.
    auto former = std::exchange(t_keeper.collections[&slot - t_cache.slots], collection);
    slot = {&memoryType, generation, collection.get()};
    return {collection.get(), std::move(collection)};
}

std::atomic<bool> s_enableStrictCheck{false};

bool Strict() { return s_enableStrictCheck.load(std::memory_order_relaxed); }

void CheckType(const Engine::Type* memoryType) {
    if (!Strict()) return;
    if (!memoryType) throw Engine::Exception("Memory type is invalid.");
    if (memoryType->IsAbstract()) throw Engine::Exception("Memory type is not a non-abstract class type.");
    if (!memoryType->Is<IMemory>())
        throw Engine::Exception(Utility::Text::PlainFormat("Memory type '{0}' is invalid.", memoryType->FullName()));
}

std::shared_ptr<MemoryCollection> CollectionOf(const Engine::Type* memoryType) {
    if (!memoryType) throw Engine::Exception("MemoryType is invalid.");
    return Detail::Collection(memoryType->Info());
}

std::unique_ptr<IMemory> Create(const Engine::Type& memoryType) {
    std::unique_ptr<IMemory> memory = memoryType.Create<IMemory>();
    if (!memory)
        throw Engine::Exception(Utility::Text::PlainFormat("Can not create memory '{0}'.", memoryType.FullName()));
    return memory;
}

}  // namespace

std::shared_ptr<MemoryCollection> Detail::Collection(const std::type_info& memoryType) {
    std::uint64_t generation;
    return Find(memoryType, generation);
}

Detail::CachedCollection Detail::CollectionForCall(const std::type_info& memoryType) {
    ThreadCache::Slot& slot = t_cache.SlotOf(memoryType);
    if (slot.type == &memoryType && slot.generation == s_generation.load(std::memory_order_acquire))
        return {slot.collection, nullptr};
    return Refill(slot, memoryType);
}

bool EnableStrictCheck() { return Strict(); }

void SetEnableStrictCheck(bool enable) { s_enableStrictCheck.store(enable, std::memory_order_relaxed); }

int Count() {
    Table& table = Collections();
    std::lock_guard lock(table.mutex);
    return static_cast<int>(table.inOrder.size());
}

std::vector<MemoryPoolInfo> GetAllMemoryPoolInfos() {
    Table& table = Collections();
    std::lock_guard lock(table.mutex);
    std::vector<MemoryPoolInfo> infos;
    infos.reserve(table.inOrder.size());
    for (const auto& collection : table.inOrder) infos.push_back(collection->Info());
    return infos;
}

void ClearAll() {
    std::vector<std::shared_ptr<MemoryCollection>> dropped;
    {
        Table& table = Collections();
        std::lock_guard lock(table.mutex);
        dropped.swap(table.inOrder);
        table.byType.clear();
        s_generation.fetch_add(1, std::memory_order_release);
    }
    // Outside the table lock, so that a destructor may use the pool. An object
    // released into a dropped collection meanwhile dies with that collection,
    // when the last thread that cached it moves on or ends.
    for (const auto& collection : dropped) collection->RemoveAll();
}

IMemory* Acquire(const Engine::Type* memoryType) {
    CheckType(memoryType);
    if (!memoryType) throw Engine::Exception("MemoryType is invalid.");
    if (IMemory* memory = Detail::CollectionForCall(memoryType->Info())->TakeFree()) return memory;
    return Create(*memoryType).release();
}

void Release(IMemory* memory) {
    if (!memory) throw Engine::Exception("Memory is invalid.");
    // Cleared before the collection is looked up: Clear may use the pool.
    try {
        memory->Clear();
    } catch (...) {
        Detail::Collection(typeid(*memory))->Discard(memory);  // owned by nobody else now: never leaked, never reused
        throw;
    }
    Detail::CollectionForCall(typeid(*memory))->Release(memory, Strict());
}

void Add(const Engine::Type* memoryType, int count) {
    CheckType(memoryType);
    CollectionOf(memoryType)->Add(count, [memoryType] { return Create(*memoryType); });
}

void Remove(const Engine::Type* memoryType, int count) {
    CheckType(memoryType);
    CollectionOf(memoryType)->Remove(count);
}

void RemoveAll(const Engine::Type* memoryType) {
    CheckType(memoryType);
    CollectionOf(memoryType)->RemoveAll();
}

void Dealloc(MemoryObject* memory) {
    if (!memory) throw Engine::Exception("Memory is invalid.");
    memory->RecycleToPool();
    Release(memory);
}

}  // namespace MemoryPool
}  // namespace RovuzoVurozarur
