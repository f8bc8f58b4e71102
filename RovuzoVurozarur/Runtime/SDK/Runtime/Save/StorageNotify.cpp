#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageNotify.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IUserProfile.h"

namespace DadodeZOZ::Save {

void NotifyContainerChange(bool syncForce) {
    // Asking must not create the registry: containers also live outside it.
    if (!Core::Singleton<Core::SDK>::HasInstance()) return;
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (!sdk.CanResolve<Core::IUserProfile>()) return;
    const auto profile = sdk.Resolve<Core::IUserProfile>();
    profile->UpdateLocalVersion();
    if (syncForce) profile->ForceSaveToDisk();
}

}  // namespace DadodeZOZ::Save
