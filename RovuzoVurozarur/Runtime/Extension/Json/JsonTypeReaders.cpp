/*
 * Keeps one process-wide table from run-time types to their JSON readers, created on first use so
 * that registrars may run during static initialisation in any order.
 */
#include "RovuzoVurozarur/Runtime/Extension/Json/JsonTypeReaders.h"

#include <mutex>
#include <unordered_map>

namespace RovuzoVurozarur::JsonTypeReaders {
namespace {

struct Table {
    std::mutex mutex;
    // Keyed by address: a lookup matches only the very Type object that was registered.
    std::unordered_map<const Engine::Type*, Reader> readers;
};

Table& Readers() {
    static Table& table = *new Table();  // leaked on purpose: ProcessState.h
    return table;
}

}  // namespace

void Register(const Engine::Type& type, Reader reader) {
    Table& table = Readers();
    std::lock_guard lock(table.mutex);
    table.readers[&type] = reader;
}

Reader Find(const Engine::Type& type) {
    Table& table = Readers();
    std::lock_guard lock(table.mutex);
    auto found = table.readers.find(&type);
    return found != table.readers.end() ? found->second : nullptr;
}

}  // namespace RovuzoVurozarur::JsonTypeReaders
