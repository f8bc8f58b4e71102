#pragma once
namespace DadodeZOZ::Core {

// Marker of everything the SDK registry serves. Only objects that carry it
// can be registered, and only types that carry it are keys: a service is
// reachable under its class and under each of its interfaces and base
// classes that carry it, never under IAutoResolvable itself.
class IAutoResolvable {
public:
    virtual ~IAutoResolvable() = default;
};

}  // namespace DadodeZOZ::Core
