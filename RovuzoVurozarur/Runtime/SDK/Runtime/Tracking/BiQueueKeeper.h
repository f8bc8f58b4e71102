#pragma once
// BiQueueKeeper: the component through which the analytics queue hears that
// the app goes to the background or quits, and stores itself at once (the
// platform may end a backgrounded app without another frame). At quit it
// stores through storeAtQuit, which first runs the appends still waiting in
// the main-thread queue. It sits on the persistent object "[BITracking]".
//
// Main thread.
#include <functional>

#include "Engine/Scene/Behaviour.h"

namespace DadodeZOZ::Tracking {

class BiQueueKeeper : public Engine::Behaviour {
public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // What storing the queue means, at pause and at quit; set by its owner.
    std::function<void()> store;
    std::function<void()> storeAtQuit;
};

}  // namespace DadodeZOZ::Tracking
