#pragma once
// IAppsFlyerAPI: the attribution adapter as the game logic sees it. It is
// registered only when the outside-service configuration has an attribution
// entry; callers that cannot resolve it skip attribution.
#include <chrono>
#include <string>

#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IAutoResolvable.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/SDKEvent.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingValue.h"

namespace DadodeZOZ::Tracking {

enum class AppsFlyerAttributionState { Unknown = 0, Organic = 1, NonOrganic = 2 };

// The stored attribution was applied from conversion data; raised on the
// main thread.
class EventAppsFlyerAttributionUpdated : public Core::SDKEvent {
public:
    EventAppsFlyerAttributionUpdated(AppsFlyerAttributionState previous, AppsFlyerAttributionState current)
        : PreviousState(previous), CurrentState(current), ClassificationChanged(previous != current) {}
    AppsFlyerAttributionState PreviousState;
    AppsFlyerAttributionState CurrentState;
    bool ClassificationChanged;
};

class IAppsFlyerAPI : public Core::IAutoResolvable {
public:
    // Read from the stored record each time, so it survives restarts.
    virtual AppsFlyerAttributionState AttributionState() const = 0;
    // True from the first conversion callback on, success or failure.
    virtual bool AttributionCallbackCompleted() const = 0;
    virtual const std::string& LastAttributionError() const = 0;
    virtual void Initialize() = 0;
    // The attribution once known; Unknown when the callback failed or the
    // time-out (scaled frame time) ran out; the caller's cancellation
    // propagates as OperationCanceledException. Main thread.
    virtual Engine::Task<AppsFlyerAttributionState> WaitForAttributionAsync(
        std::chrono::duration<double> timeout, Engine::CancellationToken cancellationToken) = 0;
    // `info` is a JSON object text.
    virtual void TrackEvent(const std::string& eventName, const std::string& info) = 0;
    virtual void TrackEvent(const std::string& eventName, const TrackingParams& parameters) = 0;
    virtual void SetCustomerUserId(const std::string& userId) = 0;
    virtual void TrackAdRevenue(double revenue, const std::string& currency, const std::string& network,
                                const std::string& adUnit, const std::string& placement) = 0;
    virtual std::string GetAppsFlyerId() = 0;
};

}  // namespace DadodeZOZ::Tracking
