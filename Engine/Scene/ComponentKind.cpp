#include "Engine/Scene/ComponentKind.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Engine {
namespace {

// Filled by static registrars of the runtime and of game-logic modules as
// they load, so it takes a lock; read on the main thread.
struct KindTable {
    std::mutex mutex;
    std::unordered_map<std::type_index, ComponentKind> kinds;
};

KindTable& Table() {
    static KindTable* table = new KindTable();  // leaked: registrars run during static init
    return *table;
}

}  // namespace

void Detail::RecordComponentKind(const std::type_info& type, ComponentKind kind) {
    KindTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.kinds[std::type_index(type)] = kind;
}

ComponentKind FindComponentKind(const std::type_info& type) {
    KindTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.kinds.find(std::type_index(type));
    return it == t.kinds.end() ? ComponentKind{} : it->second;
}

}  // namespace Engine
