#pragma once
#include "Engine/Core/Type.h"

namespace RovuzoVurozarur {

// A snapshot of one class's collection in the memory pool, for display.
class MemoryPoolInfo {
public:
    MemoryPoolInfo(const Engine::Type* type, int unusedMemoryCount, int usingMemoryCount, int acquireMemoryCount,
                   int releaseMemoryCount, int addMemoryCount, int removeMemoryCount)
        : _type(type),
          _unusedMemoryCount(unusedMemoryCount),
          _usingMemoryCount(usingMemoryCount),
          _acquireMemoryCount(acquireMemoryCount),
          _releaseMemoryCount(releaseMemoryCount),
          _addMemoryCount(addMemoryCount),
          _removeMemoryCount(removeMemoryCount) {}

    const Engine::Type* Type() const { return _type; }
    int UnusedMemoryCount() const { return _unusedMemoryCount; }  // free objects waiting
    int UsingMemoryCount() const { return _usingMemoryCount; }    // handed out, not yet released
    int AcquireMemoryCount() const { return _acquireMemoryCount; }
    int ReleaseMemoryCount() const { return _releaseMemoryCount; }
    int AddMemoryCount() const { return _addMemoryCount; }        // created by the pool
    int RemoveMemoryCount() const { return _removeMemoryCount; }  // free objects discarded

private:
    const Engine::Type* _type;
    int _unusedMemoryCount;
    int _usingMemoryCount;
    int _acquireMemoryCount;
    int _releaseMemoryCount;
    int _addMemoryCount;
    int _removeMemoryCount;
};

}  // namespace RovuzoVurozarur
