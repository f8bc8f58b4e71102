/*
 * Prepares the player record at launch: the storage and the profile are created and installed in
 * the SDK, the common record is registered, and the install time is then copied into it.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

ENGINE_REGISTER_CLASS(DadodeZOZ::Save::StorageModule, DadodeZOZ::Core::SDKModule);

namespace DadodeZOZ::Save {

Engine::Task<> StorageModule::DoInitializeOnLaunch(const Core::DependencyList&) {
    _storage = std::make_shared<Storage>();
    _userProfile = std::make_shared<UserProfile>();
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    // Both are installed before the record is set up, since container changes are reported only
    // once IUserProfile can be resolved.
    sdk.InstallDependency(_storage);
    sdk.InstallDependency(_userProfile);
    _storage->InitializeStorage({std::make_shared<StorageCommon>()}, false);
    // Must follow InitializeStorage: it looks the common record up in the storage and does nothing
    // if the result is null.
    UpdateEnvironment();
    return Engine::Task<>::Completed();
}

void StorageModule::UpdateEnvironment() {
    if (const std::shared_ptr<StorageCommon> common = _storage->Get<StorageCommon>())
        common->SetInstalledAt(static_cast<std::uint64_t>(Core::SDK::Env().InstalledAt()));
}

}  // namespace DadodeZOZ::Save
