/*
 * Registers ITracking with the engine's type system, with Core::IAutoResolvable as its base.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/ITracking.h"

#include "Engine/Core/Type.h"

namespace DadodeZOZ::Tracking {

ENGINE_REGISTER_INTERFACE(ITracking, Core::IAutoResolvable);

}  // namespace DadodeZOZ::Tracking
