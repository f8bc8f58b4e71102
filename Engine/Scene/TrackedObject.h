#pragma once
// Base of every engine object that code reaches through a Handle: scene
// objects and their components.
//
// Each tracked object owns one slot of a process-wide table. The slot's
// generation changes when the object is destroyed, so every handle made
// earlier reads as none from then on, and a slot reused by a later object is
// never mistaken for the old one. Main thread only.
#include <cstdint>
#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class TrackedObject : public Object {
public:
    TrackedObject(const TrackedObject&) = delete;
    TrackedObject& operator=(const TrackedObject&) = delete;
    ~TrackedObject() override;

    std::uint32_t HandleIndex() const { return _slot; }
    std::uint32_t HandleGeneration() const { return _generation; }

protected:
    explicit TrackedObject(std::string name);

private:
    std::uint32_t _slot;
    std::uint32_t _generation;
};

namespace Detail {
// The live object in a slot, or null when that generation has gone.
TrackedObject* LookupTracked(std::uint32_t slot, std::uint32_t generation);
}  // namespace Detail

}  // namespace Engine
