#include "Engine/Bundles/Services/EncryptionServices.h"

#include "Engine/Core/Type.h"

namespace Engine::Bundles {
// Registered so the packer can create encryption services by type name.
ENGINE_REGISTER_INTERFACE(IEncryptionServices);
}  // namespace Engine::Bundles
