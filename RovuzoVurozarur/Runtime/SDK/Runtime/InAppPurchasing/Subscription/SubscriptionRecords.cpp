/*
 * Looks up the installed storage and profile through the SDK on each call and caches nothing, so
 * both functions can be called before either is installed: Stored then answers null and SaveNow
 * does nothing.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/Subscription/SubscriptionRecords.h"

#include <memory>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IUserProfile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

namespace DadodeZOZ::InAppPurchasing::SubscriptionRecords {

Save::StorageSubscriptions::DetailsMap* Stored() {
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (!sdk.CanResolve<Save::IStorage>()) return nullptr;
    // The section lives as long as the storage that registered it.
    const std::shared_ptr<Save::StorageCommon> common = sdk.Resolve<Save::IStorage>()->Get<Save::StorageCommon>();
    // The returned pointer owns nothing and the local shared_ptr ends here, so callers must not
    // keep it beyond the storage's life.
    return common ? &common->Subscriptions().Details() : nullptr;
}

void SaveNow() {
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (sdk.CanResolve<Core::IUserProfile>()) sdk.Resolve<Core::IUserProfile>()->SaveToDiskNow();
}

}  // namespace DadodeZOZ::InAppPurchasing::SubscriptionRecords
