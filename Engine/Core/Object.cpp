#include "Engine/Core/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

ENGINE_REGISTER_ABSTRACT(Object);

Object::Object() : _instanceId(nextInstanceId.fetch_add(1)) {}
Object::Object(std::string name) : _instanceId(nextInstanceId.fetch_add(1)), _name(std::move(name)) {}
Object::Object(const Object& other) : _instanceId(nextInstanceId.fetch_add(1)), _name(other._name) {}
Object& Object::operator=(const Object& other) {
    _name = other._name;
    return *this;
}
Object::~Object() = default;

std::string Object::ToString() const { return _name + " (" + GetType().FullName() + ")"; }

}  // namespace Engine
