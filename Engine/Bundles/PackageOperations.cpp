#include "Engine/Bundles/PackageOperations.h"

namespace Engine::Bundles {

void PackageOperation::OnUpdate() {
    auto work = std::move(_work);
    _work = nullptr;
    if (work) work();  // throwing fails the operation with the exception's text
    Succeed();
}

}  // namespace Engine::Bundles
