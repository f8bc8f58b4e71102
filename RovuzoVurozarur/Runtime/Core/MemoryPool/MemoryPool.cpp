#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

#include <atomic>
#include <mutex>
#include <typeindex>
#include <unordered_map>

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
    Table& table = Collections();
    std::lock_guard lock(table.mutex);
    auto found = table.byType.find(std::type_index(memoryType));
    if (found != table.byType.end()) return found->second;
    auto collection = std::make_shared<MemoryCollection>(&Engine::TypeRegistry::Ensure(memoryType, Engine::TypeKind::Class));
    table.byType.emplace(std::type_index(memoryType), collection);
    table.inOrder.push_back(collection);
    return collection;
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
    }
    // Outside the table lock, so that a destructor may use the pool. An object
    // released into a dropped collection meanwhile dies with that collection.
    for (const auto& collection : dropped) collection->RemoveAll();
}

IMemory* Acquire(const Engine::Type* memoryType) {
    CheckType(memoryType);
    auto collection = CollectionOf(memoryType);
    if (IMemory* memory = collection->TakeFree()) return memory;
    collection->CountCreated();
    return Create(*memoryType).release();
}

void Release(IMemory* memory) {
    if (!memory) throw Engine::Exception("Memory is invalid.");
    auto collection = Detail::Collection(typeid(*memory));
    try {
        memory->Clear();
    } catch (...) {
        collection->Discard(memory);  // owned by nobody else now: never leaked, never reused
        throw;
    }
    collection->Release(memory, Strict());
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
