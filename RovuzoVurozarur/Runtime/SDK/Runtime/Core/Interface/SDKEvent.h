#pragma once
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IEvent.h"

namespace DadodeZOZ::Core {

// Marker of the events the SDK itself raises or listens to.
class SDKEvent : public IEvent {};

}  // namespace DadodeZOZ::Core
