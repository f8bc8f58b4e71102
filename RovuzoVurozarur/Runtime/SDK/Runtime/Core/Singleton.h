#pragma once
// Singleton<T>: one lazily created T per process.
//
// The object is kept only once its constructor has returned, so a T whose
// construction throws is not kept and the next Instance() tries again.
// No lock: the SDK's singletons belong to the main thread. A T with a private
// constructor befriends Singleton<T>. The object is never destroyed by the
// exit, only by ClearInstance (Engine/Core/ProcessState.h).
#include <utility>

namespace DadodeZOZ::Core {

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) _instance = new T();
        return *_instance;
    }
    // Whether the object exists, without creating it.
    static bool HasInstance() { return _instance != nullptr; }
    // Drops the object; the next Instance() creates a new one.
    static void ClearInstance() { delete std::exchange(_instance, nullptr); }

private:
    static inline T* _instance = nullptr;
};

}  // namespace DadodeZOZ::Core
