#pragma once
// SDKUtil::Device's app-store flag, kept apart from the device facts: the
// outside-service records (ThirdPartyConfigInfos.h) choose their store
// variants by it, and they sit with the SDK configuration below the rest of
// the SDK. Device.h offers it with the other facts.
//
// Thread safety: any thread.

namespace DadodeZOZ::Core::SDKUtil::Device {

// Selects the Amazon variants of the outside-service records; false at start.
bool IsAmazonAppStore();
void SetIsAmazonAppStore(bool isAmazonAppStore);

}  // namespace DadodeZOZ::Core::SDKUtil::Device
