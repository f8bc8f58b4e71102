#pragma once
// Root of every engine object (scene objects, components, assets).
#include <cstdint>
#include <string>

#include "Engine/Core/Type.h"

namespace Engine {

class Object {
public:
    Object();
    explicit Object(std::string name);
    Object(const Object& other);  // a copy is a new object with a new id
    Object& operator=(const Object& other);
    virtual ~Object();

    // Unique for the life of the process; never reused.
    int GetInstanceID() const { return _instanceId; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name);

    // The registered type of the dynamic class.
    const Type& GetType() const { return TypeOfObject(*this); }
    // "name (Full.Type.Name)".
    virtual std::string ToString() const;

protected:
    // Enters this object in the live-object registry (ObjectRegistry.h) as
    // one of `kind`, of class `type`, holding `size` bytes.
    void DescribeMemory(std::string kind, std::string type, std::int64_t size) const;

private:
    int _instanceId;
    std::string _name;
};

}  // namespace Engine
