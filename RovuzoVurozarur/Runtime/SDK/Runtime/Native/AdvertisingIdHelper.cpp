/*
 * Asks Google Play services' AdvertisingIdClient for the id through Java calls, passing the
 * application context, and turns a std::exception anywhere on that path into an empty string.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AdvertisingIdHelper.h"

#include <exception>

#include "Engine/Android/JavaClass.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/CurrentActivity.h"

namespace DadodeZOZ::Core::AdvertisingIdHelper {

std::string GetAdvertisingIdentifier() { return GetAndroidAdvertisingId(); }

std::string GetAndroidAdvertisingId() {
    using Engine::Android::JavaObject;
    try {
        // Fetched inside the try, so a std::exception from the activity lookup also ends as an
        // empty id.
        const JavaObject context = Native::Detail::CurrentActivity().Call<JavaObject>("getApplicationContext");
        return Engine::Android::JavaClass("com.google.android.gms.ads.identifier.AdvertisingIdClient")
            .CallStatic<JavaObject>("getAdvertisingIdInfo", context)
            .Call<std::string>("getId");
    } catch (const std::exception&) {
        // No advertising-id service (no store services, limited tracking): no id.
        return {};
    }
}

}  // namespace DadodeZOZ::Core::AdvertisingIdHelper
