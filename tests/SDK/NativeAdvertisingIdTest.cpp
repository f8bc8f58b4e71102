/*
 * Checks that both entry points of the advertising id helper return the id of the emulated Google
 * service, and an empty string without a console line when the service gives none.
 */
#include <gtest/gtest.h>

#include "NativeTestSupport.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Native/AdvertisingIdHelper.h"

namespace AdvertisingIdHelper = DadodeZOZ::Core::AdvertisingIdHelper;
using Engine::Android::AndroidDevice;

namespace {

class AdvertisingId : public NativeTestSupport::NativeTest {};

TEST_F(AdvertisingId, IsTheIdOfTheAdvertisingIdService) {
    EXPECT_EQ(AdvertisingIdHelper::GetAdvertisingIdentifier(), "3f6e2b9c-41d7-4a58-9e0f-7c2a1d5b8e34");
    EXPECT_EQ(AdvertisingIdHelper::GetAndroidAdvertisingId(), "3f6e2b9c-41d7-4a58-9e0f-7c2a1d5b8e34");
}

TEST_F(AdvertisingId, IsEmptyAndSilentWithoutAWorkingService) {
    // Here the service has no id to give.
    ChangeAndroid([](auto& p) { p.AdvertisingId.reset(); });
    EXPECT_EQ(AdvertisingIdHelper::GetAdvertisingIdentifier(), "");

    // Brings the id back, so the empty answer below can only come from the exception.
    NativeTestSupport::ResetDevice();
    AndroidDevice::ThrowOn("com.google.android.gms.ads.identifier.AdvertisingIdClient$Info.getId",
                           NativeTestSupport::Boom());
    EXPECT_EQ(AdvertisingIdHelper::GetAndroidAdvertisingId(), "");
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
