/*
 * Registers IAccountStatus with the engine's type system as extending IAutoResolvable.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAccountStatus.h"

#include "Engine/Core/Type.h"

namespace DadodeZOZ::Core {

ENGINE_REGISTER_INTERFACE(IAccountStatus, IAutoResolvable);

}  // namespace DadodeZOZ::Core
