/*
 * Wires the session, flow and recovery parts around one journal and drives them once the store
 * reports that it is ready. That report installs the frame and pause listeners and queues the
 * settling of fulfilled entries; from then on each frame advances two timers and hands over
 * waiting revenue. The destructor takes the listeners out again.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"

#include "Engine/App/Application.h"
#include "Engine/Core/Type.h"
#include "Engine/Loop/Time.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"

ENGINE_REGISTER_INTERFACE(DadodeZOZ::InAppPurchasing::IAP, DadodeZOZ::Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(DadodeZOZ::InAppPurchasing::IAPImpl, DadodeZOZ::InAppPurchasing::IAP);

namespace DadodeZOZ::InAppPurchasing {

namespace {
constexpr float TimerPeriodSeconds = 60.0f;
}  // namespace

// The flow and recovery parts refer to each other, so _purchases receives _recovery before that
// member is constructed; its constructor must not call through it. Members are built in their
// order of declaration, whatever the order of this list.
IAPImpl::IAPImpl(Vendors::Store::StoreClient& store)
    : _session(*this, store, unfulfilledPayments),
      _purchases(*this, _session, unfulfilledPayments, _recovery),
      _recovery(_session, unfulfilledPayments, _purchases) {}

IAPImpl::~IAPImpl() {
    if (RovuzoVurozarur::ModuleSystem::Generation() != _listenerGeneration) return;
    if (_frameListening)
        RovuzoVurozarur::Utility::Loop::RemoveUpdateListener(
            RovuzoVurozarur::Utility::Loop::Listener(this, &IAPImpl::OnFrame));
    if (_pauseListening)
        RovuzoVurozarur::Utility::Loop::RemoveOnApplicationPauseListener(
            RovuzoVurozarur::Utility::Loop::PauseListener(this, &IAPImpl::OnPauseChanged));
}

bool IAPImpl::IsIOSPlatform() { return Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer; }

void IAPImpl::OnInitialized() {
    _session.OnInitialized();

    _listenerGeneration = RovuzoVurozarur::ModuleSystem::Generation();
    // The flag keeps a repeated ready report from adding the listener twice, which would make both
    // timers run at double speed.
    if (!_frameListening) {
        _frameListening = true;
        RovuzoVurozarur::Utility::Loop::AddUpdateListener(
            RovuzoVurozarur::Utility::Loop::Listener(this, &IAPImpl::OnFrame));
    }
    _session.SyncLocalSubscriptionState();
    if (!_pauseListening) {
        _pauseListening = true;
        RovuzoVurozarur::Utility::Loop::AddOnApplicationPauseListener(
            RovuzoVurozarur::Utility::Loop::PauseListener(this, &IAPImpl::OnPauseChanged));
    }
    // The store delivers its open transactions right after this call; what
    // it did not deliver by the next drain it no longer holds.
    _purchases.Later([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->_recovery.SettleFulfilledEntries();
    });
}

void IAPImpl::OnFrame() {
    const float elapsed = Engine::Time::DeltaTime();
    _announceElapsed += elapsed;
    _subscriptionElapsed += elapsed;
    // Subtracting the period instead of zeroing keeps the overshoot: 60.4 s leaves 0.4 s for the
    // next round. At most one run happens per frame, so after 130 s in one step 70 s remain and
    // the next frame runs it again.
    if (_announceElapsed >= TimerPeriodSeconds) {
        _announceElapsed -= TimerPeriodSeconds;
        // Runs before HandRevenueToRecord below, so revenue let through again here can be handed
        // over in the same frame.
        _purchases.RetryRevenueHandOver();
        unfulfilledPayments.AnnouncePending();
    }
    _purchases.HandRevenueToRecord();
    if (_subscriptionElapsed >= TimerPeriodSeconds) {
        _subscriptionElapsed -= TimerPeriodSeconds;
        _session.CheckSubscription();
    }
}

}  // namespace DadodeZOZ::InAppPurchasing
