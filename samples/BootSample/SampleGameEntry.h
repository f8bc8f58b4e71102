#pragma once
// SampleGameEntry: a stand-in for the game-entry component of the boot scene.
// When it starts it does the one thing of the real entry that the sample
// needs: it starts the procedure settings' start-up, without waiting for it.
// Without a Settings component or procedure settings it logs an error.
#include "Engine/Scene/Behaviour.h"

namespace Samples::BootSample {

class SampleGameEntry final : public Engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Samples::BootSample
