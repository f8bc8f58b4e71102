#pragma once
// The app's running activity, where every call into the Android side starts.
// Internal to the device bridge; throws what the Java bridge throws.
#include "Engine/Android/JavaObject.h"

namespace DadodeZOZ::Native::Detail {

Engine::Android::JavaObject CurrentActivity();

}  // namespace DadodeZOZ::Native::Detail
