/*
 * Keeps one mutex-guarded map from instance id to a copied record of each live object. An entry
 * begins with Add or AddCopy, is changed by Rename and Describe, and ends with Remove. Each
 * operation holds the lock while it touches the map, and queries return copies, so a result stays
 * usable after the objects are gone.
 */
#include "Engine/Core/ObjectRegistry.h"

#include <map>
#include <mutex>

namespace Engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<int, LiveObject> objects;  // instance ids rise, so this is creation order
};

Registry& State() {
    static Registry& registry = *new Registry();  // leaked on purpose: ProcessState.h
    return registry;
}

}  // namespace

std::vector<LiveObject> ObjectRegistry::All() { return OfKind("Object"); }

// "Object" matches without looking at the stored kind, so an entry described as "Texture" is found
// under both names.
std::vector<LiveObject> ObjectRegistry::OfKind(std::string_view kind) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    std::vector<LiveObject> found;
    for (const auto& [id, object] : r.objects)
        if (kind == "Object" || object.Kind == kind) found.push_back(object);
    return found;
}

std::size_t ObjectRegistry::Count() {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    return r.objects.size();
}

// Every entry starts with the generic kind and type, which Describe may replace later.
void ObjectRegistry::Add(int instanceId, const std::string& name, std::int64_t size) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    r.objects.insert_or_assign(instanceId, LiveObject{instanceId, name, "Object", "Object", size});
}

void ObjectRegistry::AddCopy(int instanceId, int originalId, const std::string& name) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    auto original = r.objects.find(originalId);
    // Without an entry for the original, the copy starts as a generic object of size 0. The id and
    // name are overwritten below in either case, so just kind, type and size are inherited.
    LiveObject copy = original != r.objects.end() ? original->second : LiveObject{0, "", "Object", "Object", 0};
    copy.InstanceId = instanceId;
    copy.Name = name;
    r.objects.insert_or_assign(instanceId, std::move(copy));
}

void ObjectRegistry::Rename(int instanceId, const std::string& name) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    // An unknown id is ignored rather than entered.
    if (auto it = r.objects.find(instanceId); it != r.objects.end()) it->second.Name = name;
}

void ObjectRegistry::Remove(int instanceId) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    r.objects.erase(instanceId);
}

void ObjectRegistry::Describe(int instanceId, std::string kind, std::string type, std::int64_t size) {
    Registry& r = State();
    std::lock_guard lock(r.mutex);
    auto it = r.objects.find(instanceId);
    if (it == r.objects.end()) return;
    it->second.Kind = std::move(kind);
    it->second.Type = std::move(type);
    it->second.Size = size;
}

}  // namespace Engine
