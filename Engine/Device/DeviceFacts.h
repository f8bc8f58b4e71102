#pragma once
// The device profile's sections for input and sensors, the battery, what the
// device supports, the graphics device and the quality levels (see
// DeviceProfile.h for the file). The defaults are neutral: no touches, sensors
// at rest, an unknown battery, a common mobile GPU, six quality levels.
//
//     {"input": {"touches": [{"position": {"x": 10, "y": 20}, "phase": "Moved"}],
//                "acceleration": {"z": -1}, "gyroscope": {"gravity": {"y": -1}}},
//      "battery": {"status": "Charging", "level": 0.5},
//      "supports": {"gyroscope": true},
//      "graphics": {"shaderLevel": 35},
//      "quality": {"current": 1}}
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Resources/SettingsFields.h"

namespace Engine {

struct DeviceVector2 {
    float x = 0, y = 0;
    ENGINE_SETTINGS_FIELDS(x, y)
};
struct DeviceVector3 {
    float x = 0, y = 0, z = 0;
    ENGINE_SETTINGS_FIELDS(x, y, z)
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

std::string_view TouchPhaseName(TouchPhase phase);
std::string_view BatteryStatusName(BatteryStatus status);

struct TouchFacts {
    DeviceVector2 position, deltaPosition, rawPosition;
    float pressure = 1;
    TouchPhase phase = TouchPhase::Began;
    ENGINE_SETTINGS_FIELDS(position, deltaPosition, rawPosition, pressure, phase)
};

struct AccelerationEventFacts {
    DeviceVector3 acceleration;
    float deltaTime = 0;
    ENGINE_SETTINGS_FIELDS(acceleration, deltaTime)
};

struct GyroscopeFacts {
    bool enabled = false;
    float updateInterval = 0;
    DeviceVector3 attitude;  // Euler angles in degrees
    DeviceVector3 gravity, rotationRate, rotationRateUnbiased, userAcceleration;
    ENGINE_SETTINGS_FIELDS(enabled, updateInterval, attitude, gravity, rotationRate, rotationRateUnbiased,
                           userAcceleration)
};

struct CompassFacts {
    bool enabled = false;
    float headingAccuracy = 0, magneticHeading = 0, trueHeading = 0;
    DeviceVector3 rawVector;
    double timestamp = 0;
    ENGINE_SETTINGS_FIELDS(enabled, headingAccuracy, magneticHeading, trueHeading, rawVector, timestamp)
};

struct InputFacts {
    bool touchSupported = true;
    bool touchPressureSupported = false;
    bool stylusTouchSupported = false;
    bool multiTouchEnabled = true;
    std::vector<TouchFacts> touches;
    DeviceVector3 acceleration;
    std::vector<AccelerationEventFacts> accelerationEvents;
    GyroscopeFacts gyroscope;
    CompassFacts compass;
    ENGINE_SETTINGS_FIELDS(touchSupported, touchPressureSupported, stylusTouchSupported, multiTouchEnabled, touches,
                           acceleration, accelerationEvents, gyroscope, compass)
};

struct BatteryFacts {
    BatteryStatus status = BatteryStatus::Unknown;
    float level = -1;  // a fraction of 1; negative when the device does not tell
    ENGINE_SETTINGS_FIELDS(status, level)
};

struct SupportFacts {
    bool audio = true;
    bool locationService = false;
    bool accelerometer = false;
    bool gyroscope = false;
    bool vibration = false;
    ENGINE_SETTINGS_FIELDS(audio, locationService, accelerometer, gyroscope, vibration)
};

// What the graphics device reports beyond its name, vendor, version and
// memory (those are in the device section).
struct GraphicsFacts {
    int deviceId = 0;
    int vendorId = 0;
    std::string deviceType = "OpenGLES3";
    bool multiThreaded = false;
    int shaderLevel = 45;  // 45 is shader model 4.5
    std::string npotSupport = "Full";
    int maxTextureSize = 4096;
    int maxCubemapSize = 4096;
    int supportedRenderTargetCount = 4;
    bool supportsShadows = true;
    bool supportsInstancing = true;
    bool supportsComputeShaders = false;
    bool supports3DTextures = true;
    bool supports2DArrayTextures = true;
    int supportsMultisampledTextures = 0;   // a sample count
    int supportsTextureWrapMirrorOnce = 0;  // a support level
    bool usesReversedZBuffer = false;
    bool uvStartsAtTop = false;
    ENGINE_SETTINGS_FIELDS(deviceId, vendorId, deviceType, multiThreaded, shaderLevel, npotSupport, maxTextureSize,
                           maxCubemapSize, supportedRenderTargetCount, supportsShadows, supportsInstancing,
                           supportsComputeShaders, supports3DTextures, supports2DArrayTextures,
                           supportsMultisampledTextures, supportsTextureWrapMirrorOnce, usesReversedZBuffer,
                           uvStartsAtTop)
};

// One quality level's settings.
struct QualityLevelFacts {
    std::string name;
    int pixelLightCount = 1;
    int antiAliasing = 0;  // samples: 0, 2, 4 or 8
    int shadowDistance = 0;
    int shadowCascades = 1;
    int vSyncCount = 1;
    float lodBias = 1;
    int particleRaycastBudget = 64;
    ENGINE_SETTINGS_FIELDS(name, pixelLightCount, antiAliasing, shadowDistance, shadowCascades, vSyncCount, lodBias,
                           particleRaycastBudget)
};

struct QualityFacts {
    std::vector<QualityLevelFacts> levels{
        {"Very Low", 0, 0, 0, 1, 0, 0.3f, 4},      {"Low", 0, 0, 20, 1, 0, 0.4f, 16},
        {"Medium", 1, 0, 20, 1, 1, 0.7f, 64},      {"High", 2, 0, 40, 2, 1, 1.0f, 256},
        {"Very High", 3, 2, 70, 2, 1, 1.5f, 1024}, {"Ultra", 4, 2, 150, 4, 1, 2.0f, 4096}};
    int current = 3;
    // The anti-aliasing in effect: a level change applies it only when
    // asked to apply expensive changes. Not read from the file; -1 follows
    // the current level.
    int appliedAntiAliasing = -1;
    ENGINE_SETTINGS_FIELDS(levels, current)
};

}  // namespace Engine
