/*
 * Holds one process-wide atomic flag in a function-local static, so it is constructed before its
 * first use, even from another static initialiser.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/AppStore.h"

#include <atomic>

namespace DadodeZOZ::Core::SDKUtil::Device {

namespace {

std::atomic<bool>& AmazonAppStore() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

bool IsAmazonAppStore() { return AmazonAppStore().load(); }
void SetIsAmazonAppStore(bool isAmazonAppStore) { AmazonAppStore().store(isAmazonAppStore); }

}  // namespace DadodeZOZ::Core::SDKUtil::Device
