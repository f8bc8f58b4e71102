#pragma once
// TrackingModule: the SDK module of analytics and the outside tracking
// services. It runs last at the game-launch step (InitializeOrder 1000), so
// storage, network and account exist, and there, in this order:
//   1. creates and starts TrackingImpl and registers it (ITracking);
//   2. starts the install-referrer query;
//   3. creates, starts and registers the attribution adapter, only when the
//      outside-service configuration has an attribution entry; its
//      attribution is recorded as the "attribution" analytics event;
//   4. creates the analytics adapter and starts it; its completion creates
//      and registers the remote configuration (and, on success, starts its
//      fetch) and sets the tracking ids again;
//   5. creates and registers the social SDK's app events;
//   6. gives the player id to the attribution and analytics adapters
//      (SetTrackingParameter) once a player is logged in;
//   7. sets the ids again at every profile change, messaging token and login;
//   8. counts the launch under "bi_app_launch_count" and records "app_launch",
//      both committed to the store file at once, in one commit, so a kill
//      never leaves the count ahead of its event;
//   9. records "app_close" and then "dm_app_close" at quit, and has the
//      analytics queue stored after them (OnShutdown drops this).
// Nothing in the step is awaited.
//
// Main thread.
#include <memory>
#include <string>

#include "Engine/Scene/Behaviour.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/AppsFlyerAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FacebookAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FirebaseAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IChangeableConfig.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingEvents.h"  // for the game logic
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingImpl.h"

namespace DadodeZOZ::Tracking {

// The platform's quit notification for the tracking module, on the
// persistent object "[TrackingModule]".
class TrackingQuitListener : public Engine::Behaviour {
public:
    static constexpr const char* ObjectName = "[TrackingModule]";
    void OnApplicationQuit() override;
    // Set by the module; cleared by its OnShutdown.
    std::function<void()> onQuit;
};

class TrackingModule : public Core::SDKModule {
public:
    static constexpr int TrackingInitializeOrder = 1000;
    static constexpr const char* LaunchCountKey = "bi_app_launch_count";

    ~TrackingModule() override;

    int InitializeOrder() const override { return TrackingInitializeOrder; }
    // Completes at once.
    Engine::Task<> DoInitializeOnLaunch(const Core::DependencyList& needInstallDependencies) override;
    // Removes the quit subscription, then the event subscriptions.
    void OnShutdown() override;

    // The services, once the launch step made them (the attribution adapter
    // only when configured, the remote configuration once the analytics
    // adapter finished starting).
    const std::shared_ptr<TrackingImpl>& Tracking() const { return tracking; }
    const std::shared_ptr<AppsFlyerAPI>& AppsFlyer() const { return appsFlyer; }
    const std::shared_ptr<FirebaseAPI>& Firebase() const { return firebase; }
    const std::shared_ptr<IChangeableConfig>& RemoteConfig() const { return _changeableConfig; }
    const std::shared_ptr<FacebookAPI>& Facebook() const { return facebook; }

protected:
    void SubscribeEvents() override;

private:
    void SetTrackingParameter();
    void OnFirebaseInitialized(bool success, const std::string& reason);
    void CountLaunch();
    void SubscribeQuit();
    void RemoveQuit();

    std::shared_ptr<TrackingImpl> tracking;
    std::shared_ptr<AppsFlyerAPI> appsFlyer;
    std::shared_ptr<FirebaseAPI> firebase;
    std::shared_ptr<IChangeableConfig> _changeableConfig;
    std::shared_ptr<FacebookAPI> facebook;
    Engine::Handle<Engine::GameObject> _quitObject;
    // Lets the analytics adapter's completion outlive the module harmlessly.
    std::shared_ptr<TrackingModule*> _self = std::make_shared<TrackingModule*>(this);
};

}  // namespace DadodeZOZ::Tracking
