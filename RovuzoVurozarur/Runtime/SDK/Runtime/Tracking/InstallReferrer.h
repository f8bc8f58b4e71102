#pragma once
// InstallReferrer: at every launch, asks the platform's install-referrer
// service (through the Android bridge class InstallReferrerBridge) for the
// referrer of this installation. The answer is kept for the process, written
// once into the marketing sub-record of the player record (a referrer already
// stored is never replaced) and announced as EventInstallReferrerFetched with
// the time the device first reported a referrer.
//
// The bridge answers through the native-message route to the persistent
// object "[InstallReferrerCallbacks]", whose component ends itself with the
// answer. The record is written by a storage update task, before the next
// serialisation after the query: when that comes before the answer, the
// referrer reaches the record at a later launch.
//
// Threading: main thread; the answer is delivered there by the route.
#include <optional>
#include <string>

#include "Engine/Scene/Behaviour.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/SDKEvent.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/NativeMessageRoute.h"

namespace DadodeZOZ::Tracking {

// The bridge answered; UnixTimestamp is the stored first-report time (Unix
// seconds as decimal text).
class EventInstallReferrerFetched : public Core::SDKEvent {
public:
    EventInstallReferrerFetched(std::string installReferrer, std::string unixTimestamp)
        : InstallReferrer(std::move(installReferrer)), UnixTimestamp(std::move(unixTimestamp)) {}
    std::string InstallReferrer;
    std::string UnixTimestamp;
};

class InstallReferrer {
public:
    static constexpr const char* BridgeClass = "com.olvarin.InstallReferrerBridge";

    // The component of "[InstallReferrerCallbacks]".
    class InstallReferrerCallbacks : public Engine::Behaviour, public INativeMessageReceiver {
    public:
        static constexpr const char* ObjectName = "[InstallReferrerCallbacks]";
        static constexpr const char* ReportKey = "INSTALL_REFERRER_REPORTED_KEY";

        void OnInstallReferrerFetched(const std::string& installReferrer);
        bool ReceiveNativeMessage(const std::string& method, const std::string& text) override;
    };

    // Creates the callback object, asks the bridge and adds the storage
    // update task. A bridge that fails is logged; the launch goes on.
    static void QueryInstallReferrer();
    // The storage update task.
    static void UpdateCommonStorage();

    // The referrer received in this process; none until the answer.
    static const std::optional<std::string>& Received();
    static void ResetForTests();
};

}  // namespace DadodeZOZ::Tracking
