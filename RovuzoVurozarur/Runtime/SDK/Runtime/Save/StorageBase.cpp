/*
 * Passes a changed value on to the user profile: the local version rises first, then Sync::Save
 * forces a save.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageBase.h"

#include "Engine/Core/Type.h"

ENGINE_REGISTER_ABSTRACT(DadodeZOZ::Save::StorageBase);

namespace DadodeZOZ::Save {

void StorageBase::Notify(Sync sync) {
    const std::shared_ptr<Core::IUserProfile> profile = _profile.Instance();
    profile->UpdateLocalVersion();
    if (sync == Sync::Save) profile->ForceSaveToDisk();
}

}  // namespace DadodeZOZ::Save
