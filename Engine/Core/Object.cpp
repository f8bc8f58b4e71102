/*
 * Numbers each object from one atomic counter and mirrors its life in ObjectRegistry: constructors
 * enter it, SetName and DescribeMemory update the entry, the destructor removes it.
 */
#include "Engine/Core/Object.h"

#include <atomic>

#include "Engine/Core/ObjectRegistry.h"

namespace Engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

ENGINE_REGISTER_ABSTRACT(Object);

Object::Object() : _instanceId(nextInstanceId.fetch_add(1)) { ObjectRegistry::Add(_instanceId, _name, sizeof(Object)); }
Object::Object(std::string name) : _instanceId(nextInstanceId.fetch_add(1)), _name(std::move(name)) {
    ObjectRegistry::Add(_instanceId, _name, sizeof(Object));
}
// The registry entry is cloned from the original's, so a described kind, type and size carry over
// to the new id.
Object::Object(const Object& other) : _instanceId(nextInstanceId.fetch_add(1)), _name(other._name) {
    ObjectRegistry::AddCopy(_instanceId, other._instanceId, _name);
}
// Assignment copies just the name; this object keeps its id and its registered kind and size.
Object& Object::operator=(const Object& other) {
    SetName(other._name);
    return *this;
}
Object::~Object() { ObjectRegistry::Remove(_instanceId); }

void Object::SetName(std::string name) {
    _name = std::move(name);
    ObjectRegistry::Rename(_instanceId, _name);
}

void Object::DescribeMemory(std::string kind, std::string type, std::int64_t size) const {
    ObjectRegistry::Describe(_instanceId, std::move(kind), std::move(type), size);
}

std::string Object::ToString() const { return _name + " (" + GetType().FullName() + ")"; }

}  // namespace Engine
