#pragma once
// SDKRef<T>: a handle that resolves the service under T on first use and
// keeps it, each handle on its own (unlike SDK::Of<T>, whose cache is shared).
// Main thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"

namespace DadodeZOZ::Core {

template <AutoResolvable T>
class SDKRef {
public:
    // SDKException propagates when nothing is registered; nothing is kept.
    std::shared_ptr<T> Instance() {
        if (!_instance) _instance = Singleton<SDK>::Instance().Resolve<T>();
        return _instance;
    }
    // Resolves anew on every call.
    static std::shared_ptr<T> GetRef() { return Singleton<SDK>::Instance().Resolve<T>(); }
    static bool CanResolve() { return Singleton<SDK>::Instance().CanResolve<T>(); }

private:
    std::shared_ptr<T> _instance;
};

}  // namespace DadodeZOZ::Core
