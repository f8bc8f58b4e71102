#pragma once
// Where the subscription records live: the map of the current store platform
// in the common player record (StorageCommon::Subscriptions().Details()),
// shared by the keeper and the subscription group.
//
// Main thread.
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageSubscriptions.h"

namespace DadodeZOZ::InAppPurchasing::SubscriptionRecords {

// The stored records, or null while no storage with a common record is
// installed.
Save::StorageSubscriptions::DetailsMap* Stored();
// Saves the player record now (IUserProfile::SaveToDiskNow); nothing without
// an installed profile.
void SaveNow();

}  // namespace DadodeZOZ::InAppPurchasing::SubscriptionRecords
