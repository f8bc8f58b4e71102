/*
 * Brings up the analytics service and its adapters at launch, gives them the player's id, counts
 * the launch and arranges the closing events at quit. The tracking service is installed first
 * because the later steps record events through it. Callbacks that can outlive the module hold a
 * weak pointer to _self and do nothing once it has expired.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingModule.h"

#include "Engine/Core/Type.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BaseBITracking.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/ChangeableConfig.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/InstallReferrer.h"

ENGINE_REGISTER_CLASS(DadodeZOZ::Tracking::TrackingModule, DadodeZOZ::Core::SDKModule);
ENGINE_REGISTER_COMPONENT(DadodeZOZ::Tracking::TrackingQuitListener, Engine::Behaviour);

namespace DadodeZOZ::Tracking {

using Core::SDK;

void TrackingQuitListener::OnApplicationQuit() {
    // onQuit is null before SubscribeQuit sets it and again after RemoveQuit.
    if (onQuit) onQuit();
}

TrackingModule::~TrackingModule() {
    if (_quitObject) Engine::Destroy(_quitObject);
}

// The steps run synchronously and the returned task is already complete, so launch does not wait
// for the Firebase answer. That answer arrives through OnFirebaseInitialized.
Engine::Task<> TrackingModule::DoInitializeOnLaunch(const Core::DependencyList&) {
    SDK& sdk = Core::Singleton<SDK>::Instance();

    tracking = std::make_shared<TrackingImpl>();
    tracking->Initialize();
    sdk.InstallDependency(tracking);

    InstallReferrer::QueryInstallReferrer();

    const auto provider = SDK::Of<Core::IThirdPartyConfigProvider>::Instance();
    // This adapter exists only with a configuration. Otherwise appsFlyer stays null and
    // uninstalled, and events flagged for it are skipped.
    if (const auto config = provider->GetConfigInfo<Core::AppsFlyerConfigInfo>(Core::ThirdParty::AppsFlyer)) {
        appsFlyer = std::make_shared<AppsFlyerAPI>(*config, Vendors::Attribution::AttributionSdk::Shared());
        // Set before Initialize so that an attribution reported during start-up already finds its
        // recorder.
        appsFlyer->SetAttributionRecorder([] { BaseBITracking::TrackAttribution(); });
        appsFlyer->Initialize();
        sdk.InstallDependency(appsFlyer);
    }

    firebase = std::make_shared<FirebaseAPI>(Vendors::AnalyticsFamily::FamilySdk::Shared());
    // The member is assigned before this call, so a callback that fires at once can already set
    // the user id on it.
    firebase->Initialize([weak = std::weak_ptr(_self)](bool success, const std::string& reason) {
        if (const auto self = weak.lock()) (*self)->OnFirebaseInitialized(success, reason);
    });
    sdk.InstallDependency(firebase);

    facebook = std::make_shared<FacebookAPI>(Vendors::SocialLogin::SocialSdk::Shared());
    sdk.InstallDependency(facebook);

    // Comes after the adapters are created, since it passes the id only to those that exist. With
    // no player id yet it does nothing, and the events subscribed next repeat it.
    SetTrackingParameter();
    SubscribeEvents();
    CountLaunch();
    SubscribeQuit();
    return Engine::Task<>::Completed();
}

// Each of these events can mean that the player id or a receiver of it has changed, so each one
// reads the id from storage again and hands it to the adapters.
void TrackingModule::SubscribeEvents() {
    SubscribeEvent<Core::EventProfileConflict>([this](const Core::EventProfileConflict&) { SetTrackingParameter(); });
    SubscribeEvent<Core::EventProfileReplaced>([this](const Core::EventProfileReplaced&) { SetTrackingParameter(); });
    SubscribeEvent<EventFirebaseInstanceIdReceived>(
        [this](const EventFirebaseInstanceIdReceived&) { SetTrackingParameter(); });
    SubscribeEvent<Core::EventUserLoginSuccess>([this](const Core::EventUserLoginSuccess&) { SetTrackingParameter(); });
}

void TrackingModule::OnShutdown() {
    // Detaches the quit callback before the base class shuts down. The object itself stays until
    // the destructor destroys it.
    RemoveQuit();
    SDKModule::OnShutdown();
}

void TrackingModule::SetTrackingParameter() {
    if (!SDK::Of<Save::IStorage>::CanGet()) return;
    const std::shared_ptr<Save::StorageCommon> common = SDK::Of<Save::IStorage>::Instance()->Get<Save::StorageCommon>();
    // An id of zero or below counts as no player, and the adapters keep whatever they had.
    if (!common || common->PlayerId() <= 0) return;
    const std::string id = std::to_string(common->PlayerId());
    if (appsFlyer) appsFlyer->SetCustomerUserId(id);
    if (firebase) firebase->SetUserId(id);
}

// The remote configuration is installed even after a failure, so it can still be resolved; only
// the fetch depends on success. The user id is applied either way.
void TrackingModule::OnFirebaseInitialized(bool success, const std::string&) {
    auto config = std::make_shared<Tracking::ChangeableConfig>(Vendors::AnalyticsFamily::FamilySdk::Shared());
    _changeableConfig = config;
    Core::Singleton<SDK>::Instance().InstallDependency(config);
    if (success) _changeableConfig->FetchDataAsync(false);
    SetTrackingParameter();
}

// The count and its "app_launch" reach the store file in one commit: the
// event is recorded before the count is staged (recording may commit the
// store for its sequence numbers), then the queue is stored with the count.
void TrackingModule::CountLaunch() {
    // A missing count reads as 0, so the first launch reports 1; with 4 stored, the event carries
    // 5 and then 5 is stored.
    const int launches = Engine::Prefs::GetInt(LaunchCountKey, 0) + 1;
    BaseBITracking::TrackAppLaunch(AppLaunchProps{launches, 1});
    Engine::Prefs::SetInt(LaunchCountKey, launches);
    tracking->Engine().WriteAhead();
}

// The quit events are appended through the main-thread queue: the queue is
// stored after they ran, whichever quit handler the platform calls first.
void TrackingModule::SubscribeQuit() {
    _quitObject = Engine::GameObject::Create(TrackingQuitListener::ObjectName);
    // Keeps the listener alive across scene changes; otherwise a scene load would destroy it and
    // the closing events would be lost.
    Engine::DontDestroyOnLoad(_quitObject);
    // The object can outlive the module, so the callback takes a strong reference only while it
    // runs.
    _quitObject->AddComponent<TrackingQuitListener>()->onQuit = [weak = std::weak_ptr(_self)] {
        const auto self = weak.lock();
        if (!self) return;
        BaseBITracking::TrackAppClose();
        BaseBITracking::TrackDmAppClose();
        (*self)->tracking->Engine().StoreAtQuit();
    };
}

void TrackingModule::RemoveQuit() {
    if (!_quitObject) return;
    if (auto listener = _quitObject->GetComponent<TrackingQuitListener>()) listener->onQuit = nullptr;
}

}  // namespace DadodeZOZ::Tracking
