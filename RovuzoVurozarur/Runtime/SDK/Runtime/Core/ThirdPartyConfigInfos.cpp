/*
 * Answers the Adjust lookups from one of two parallel sets of fields, asking the store check anew
 * on each call; the chosen set is used alone, so a key missing from the Amazon lists gives an
 * empty string even when the other lists hold it.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/AppStore.h"

namespace DadodeZOZ::Core {

namespace {

std::string FirstValue(const std::vector<KVPair>& pairs, std::string_view key) {
    for (const KVPair& pair : pairs) {
        if (pair.key == key) return pair.value;
    }
    return "";
}

}  // namespace

const std::string& AdjustConfigInfo::GetAppToken() const {
    return SDKUtil::Device::IsAmazonAppStore() ? appTokenAmazon : appToken;
}

std::string AdjustConfigInfo::GetValue(std::string_view key) const {
    return FirstValue(SDKUtil::Device::IsAmazonAppStore() ? eventsAmazon : events, key);
}

std::string AdjustConfigInfo::GetTrackerToken(std::string_view name) const {
    return FirstValue(SDKUtil::Device::IsAmazonAppStore() ? trackersAmazon : trackers, name);
}

}  // namespace DadodeZOZ::Core
