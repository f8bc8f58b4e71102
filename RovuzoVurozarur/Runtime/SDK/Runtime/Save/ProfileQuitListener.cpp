/*
 * Saves the user profile when the application quits, through a component on an object that
 * outlives scene changes.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/ProfileQuitListener.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/UserProfile.h"

ENGINE_REGISTER_COMPONENT(DadodeZOZ::Save::ProfileQuitListener, Engine::Behaviour);

namespace DadodeZOZ::Save {

void ProfileQuitListener::OnApplicationQuit() {
    // Looks without creating: at quit there may be no SDK, or none with a profile, and then
    // nothing is saved.
    if (!Core::Singleton<Core::SDK>::HasInstance()) return;
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (sdk.CanResolve<UserProfile>()) sdk.Resolve<UserProfile>()->SaveToDiskNow();
}

void ProfileQuitListener::Attach() {
    if (Engine::FindObjectOfType<ProfileQuitListener>()) return;
    Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create("[UserProfile]");
    // Otherwise the object would go with its scene and the quit would pass unheard.
    Engine::DontDestroyOnLoad(holder);
    holder->AddComponent<ProfileQuitListener>();
}

}  // namespace DadodeZOZ::Save
