/*
 * Copies the graphics section out of the current profile under its lock.
 */
#include "Engine/Device/GraphicsInfo.h"

#include "Engine/Device/DeviceProfile.h"

namespace Engine {

GraphicsFacts GraphicsInfo::Current() {
    return DeviceProfile::With([](const DeviceProfile& profile) { return profile.graphics; });
}

}  // namespace Engine
