#pragma once
// Singleton<T>: one lazily created T per process.
//
// The object is kept only once its constructor has returned, so a T whose
// construction throws is not kept and the next Instance() tries again.
// No lock: the SDK's singletons belong to the main thread. A T with a private
// constructor befriends Singleton<T>.
#include <memory>

namespace DadodeZOZ::Core {

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!_instance) _instance.reset(new T());
        return *_instance;
    }
    // Drops the object; the next Instance() creates a new one.
    static void ClearInstance() { _instance.reset(); }

private:
    static inline std::unique_ptr<T> _instance;
};

}  // namespace DadodeZOZ::Core
