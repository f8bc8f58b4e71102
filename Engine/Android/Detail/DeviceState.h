#pragma once
// The device's shared state as the Java classes see it: the profile they
// answer from, and the records and scripted failures of AndroidDevice.
// Internal to Engine/Android; every function may be called from any thread.
#include <string>

#include "Engine/Android/DeviceProfile.h"
#include "Engine/Android/DeviceRecords.h"

namespace Engine::Android::Detail {

DeviceProfile CurrentProfile();

// Records a call of "dotted.ClassName.method" and throws what a test scripted for it.
void EnterCall(const std::string& javaMethod);

void RecordVibration(const Vibration& vibration);
void RecordStartedIntent(const Intent& intent);

// Records the query and sends the profile's answer as the profile says.
void QueryInstallReferrer(const std::string& objectName, const std::string& methodName);

}  // namespace Engine::Android::Detail
