/*
 * Registers the ad interface with the engine's types under IAutoResolvable.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Ad/Interface/IAdProvider.h"

#include "Engine/Core/Type.h"

namespace DadodeZOZ::Ad {

ENGINE_REGISTER_INTERFACE(IAdProvider, Core::IAutoResolvable);

}  // namespace DadodeZOZ::Ad
