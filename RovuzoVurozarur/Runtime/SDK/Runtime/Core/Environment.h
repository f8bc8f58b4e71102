#pragma once
// The device and player facts the SDK sends with its requests and events.
//
// One record per process (SDK::Env), filled in stages: the platform, app
// version, memory and model when the registry is created, the version code,
// device type and id, install time and font scale by the native module's
// launch step, the messaging token by tracking. Unset texts are empty and
// numbers 0. Written on the main thread.
#include <cstdint>
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/Platform.h"

namespace DadodeZOZ::Core {

class Environment {
public:
    API::Platform Platform() const { return _platform; }
    void SetPlatform(API::Platform value) { _platform = value; }
    const std::string& AppVersion() const { return _appVersion; }
    void SetAppVersion(std::string value) { _appVersion = std::move(value); }
    // The Android version code as decimal text.
    const std::string& AppVersionCode() const { return _appVersionCode; }
    void SetAppVersionCode(std::string value) { _appVersionCode = std::move(value); }
    const std::string& DeviceId() const { return _deviceId; }
    void SetDeviceId(std::string value) { _deviceId = std::move(value); }
    const std::string& PlayerId() const { return _playerId; }
    void SetPlayerId(std::string value) { _playerId = std::move(value); }
    // First install, seconds since the Unix epoch.
    std::int64_t InstalledAt() const { return _installedAt; }
    void SetInstalledAt(std::int64_t value) { _installedAt = value; }
    // System memory in MB as the platform reports it.
    int SystemMemorySize() const { return _systemMemorySize; }
    void SetSystemMemorySize(int value) { _systemMemorySize = value; }
    const std::string& DeviceModel() const { return _deviceModel; }
    void SetDeviceModel(std::string value) { _deviceModel = std::move(value); }
    // A DeviceSimpleType member name ("Mobile", "Tablet", ...).
    const std::string& DeviceType() const { return _deviceType; }
    void SetDeviceType(std::string value) { _deviceType = std::move(value); }
    // The push-messaging token.
    const std::string& FirebaseInstanceId() const { return _firebaseInstanceId; }
    void SetFirebaseInstanceId(std::string value) { _firebaseInstanceId = std::move(value); }
    float SystemFontScale() const { return _systemFontScale; }
    void SetSystemFontScale(float value) { _systemFontScale = value; }

private:
    API::Platform _platform = API::Platform{};
    std::string _appVersion;
    std::string _appVersionCode;
    std::string _deviceId;
    std::string _playerId;
    std::int64_t _installedAt = 0;
    int _systemMemorySize = 0;
    std::string _deviceModel;
    std::string _deviceType;
    std::string _firebaseInstanceId;
    float _systemFontScale = 0.0f;
};

}  // namespace DadodeZOZ::Core
