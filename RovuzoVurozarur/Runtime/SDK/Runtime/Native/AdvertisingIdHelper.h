#pragma once
// AdvertisingIdHelper: the Google advertising id of the device, which the
// account records with a login. Asks the advertising-id service on every
// call; empty when the service is missing or fails (nothing is logged).
//
// Threading: any thread; the shell calls it on the main thread.
#include <string>

namespace DadodeZOZ::Core::AdvertisingIdHelper {

// The platform's advertising id; on Android GetAndroidAdvertisingId().
std::string GetAdvertisingIdentifier();
std::string GetAndroidAdvertisingId();

}  // namespace DadodeZOZ::Core::AdvertisingIdHelper
