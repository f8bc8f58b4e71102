#include "Engine/Bundles/PackageOperations.h"

namespace Engine::Bundles {

void PackageOperation::OnUpdate() {
    if (_step) {
        bool done = false;
        try {
            done = _step();
        } catch (...) {
            _step = nullptr;  // drops what the step holds (requests, the package) at once
            throw;
        }
        if (!done) return;
        _step = nullptr;
        Succeed();
        return;
    }
    auto work = std::move(_work);
    _work = nullptr;
    if (work) work();  // throwing fails the operation with the exception's text
    Succeed();
}

}  // namespace Engine::Bundles
