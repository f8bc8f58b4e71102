#pragma once
// ProfileQuitListener: the component through which the user profile hears
// that the application quits (Engine::Application::Shutdown calls
// OnApplicationQuit on every component). It sits on the persistent object
// "[UserProfile]" and saves the installed profile at once.
//
// Main thread.
#include "Engine/Scene/Behaviour.h"

namespace DadodeZOZ::Save {

class ProfileQuitListener : public Engine::Behaviour {
public:
    void OnApplicationQuit() override;

    // Creates the persistent object with the listener; once per process
    // unless a test reset the scenes.
    static void Attach();
};

}  // namespace DadodeZOZ::Save
