/*
 * Passes the engine's pause and quit calls on to two callbacks; a resume or an unset callback does
 * nothing.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiQueueKeeper.h"

ENGINE_REGISTER_COMPONENT(DadodeZOZ::Tracking::BiQueueKeeper, Engine::Behaviour);

namespace DadodeZOZ::Tracking {

void BiQueueKeeper::OnApplicationPause(bool paused) {
    if (paused && store) store();
}

void BiQueueKeeper::OnApplicationQuit() {
    if (storeAtQuit) storeAtQuit();
}

}  // namespace DadodeZOZ::Tracking
