/*
 * Reads the activity from the static currentActivity field of the engine's player activity class,
 * afresh on each call and without catching anything.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/CurrentActivity.h"

#include "Engine/Android/JavaClass.h"

namespace DadodeZOZ::Native::Detail {

Engine::Android::JavaObject CurrentActivity() {
    return Engine::Android::JavaClass(Engine::Android::PlayerActivityClass)
        .GetStatic<Engine::Android::JavaObject>("currentActivity");
}

}  // namespace DadodeZOZ::Native::Detail
