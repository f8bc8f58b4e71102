#pragma once
// StorageModule: the SDK module of the player record. Its game-launch step
// creates the Storage and the UserProfile, installs both (IStorage, Storage;
// IUserProfile, UserProfile), registers the common record StorageCommon
// (not full, so it loads from the stored record) and sets its InstalledAt
// from SDK::Env. An unreadable stored record fails the step after the
// profile's reset path ran (UserProfile.h).
//
// Main thread.
#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/UserProfile.h"

namespace DadodeZOZ::Save {

class StorageModule : public Core::SDKModule {
public:
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) override;

protected:
    void UpdateEnvironment() override;

private:
    std::shared_ptr<Storage> _storage;
    std::shared_ptr<UserProfile> _userProfile;
};

}  // namespace DadodeZOZ::Save
