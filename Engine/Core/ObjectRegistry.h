#pragma once
// The live engine objects, by kind, each with the memory it holds: what the
// debugger's memory census reads.
//
// Every Object enters on construction as kind "Object" with its own size and
// leaves on destruction. Classes that hold memory of their own (pixels,
// samples, text) describe themselves once their constructor has it, with
// their kind ("Texture", "AudioClip", ...), their class name and their size.
// The registry keeps copies of these facts, so a census never touches an
// object, even one another thread is destroying at that moment.
//
// Thread safety: every operation may be called from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct LiveObject {
    int InstanceId = 0;
    std::string Name;
    std::string Kind;  // "Object" when the class does not describe itself
    std::string Type;  // short class name
    std::int64_t Size = 0;
};

class ObjectRegistry {
public:
    // Every live object, in creation order.
    static std::vector<LiveObject> All();
    // The live objects of one kind, in creation order; "Object" is every one.
    static std::vector<LiveObject> OfKind(std::string_view kind);
    static std::size_t Count();

    // Called by Object.
    static void Add(int instanceId, const std::string& name, std::int64_t size);
    // A copy holds what its original holds.
    static void AddCopy(int instanceId, int originalId, const std::string& name);
    static void Rename(int instanceId, const std::string& name);
    static void Remove(int instanceId);
    // Called by the classes that describe themselves; ignored for an id
    // that is not live.
    static void Describe(int instanceId, std::string kind, std::string type, std::int64_t size);
};

}  // namespace Engine
