/*
 * Requests the install referrer through a Java bridge and handles the answer in two independent
 * steps. The callback component puts the answer in a process-wide slot and announces it, while a
 * storage update task later copies the slot into the player record. The two meet only in that
 * slot, so the task may run before the answer and then changes nothing.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/InstallReferrer.h"

#include <exception>

#include "Engine/Android/JavaClass.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"

ENGINE_REGISTER_COMPONENT(DadodeZOZ::Tracking::InstallReferrer::InstallReferrerCallbacks, Engine::Behaviour);

namespace DadodeZOZ::Tracking {
namespace {

std::optional<std::string>& ReceivedSlot() {
    static auto* received = new std::optional<std::string>();  // leaked: process-wide state
    return *received;
}

}  // namespace

void InstallReferrer::QueryInstallReferrer() {
    // The route is connected and the receiving object exists before the bridge is asked, so that
    // an early answer finds its target.
    NativeMessageRoute::Connect();
    Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create(InstallReferrerCallbacks::ObjectName);
    // The answer can come after a scene change, which would otherwise destroy the receiver.
    Engine::DontDestroyOnLoad(holder);
    holder->AddComponent<InstallReferrerCallbacks>();
    try {
        Engine::Android::JavaClass(BridgeClass)
            .CallStatic("queryInstallReferrer", std::string(InstallReferrerCallbacks::ObjectName),
                        std::string("OnInstallReferrerFetched"));
    } catch (const std::exception& error) {
        RovuzoVurozarur::Log::Error(std::string("[InstallReferrer] query failed: ") + error.what());
    }
    // Reached even when the query failed; the task then finds an empty slot and returns. Without a
    // registered storage the referrer is still announced but not recorded.
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (sdk.CanResolve<Save::IStorage>())
        sdk.Resolve<Save::IStorage>()->AddStorageUpdateTask(&InstallReferrer::UpdateCommonStorage);
}

void InstallReferrer::UpdateCommonStorage() {
    const std::optional<std::string>& received = ReceivedSlot();
    // An empty answer counts as none here, though it is still kept in the slot and announced.
    if (!received || received->empty()) return;
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (!sdk.CanResolve<Save::IStorage>()) return;
    std::shared_ptr<Save::StorageCommon> common = sdk.Resolve<Save::IStorage>()->Get<Save::StorageCommon>();
    if (!common) return;
    const Save::NullableText& stored = common->Marketing().GooglePlayInstallReferer();
    // The first non-empty referrer wins: with "a" stored, a later answer "b" leaves "a" in place.
    if (stored && !stored->empty()) return;
    common->Marketing().SetGooglePlayInstallReferer(*received);
}

bool InstallReferrer::InstallReferrerCallbacks::ReceiveNativeMessage(const std::string& method,
                                                                     const std::string& text) {
    // False tells the caller that this component does not handle the method.
    if (method != "OnInstallReferrerFetched") return false;
    OnInstallReferrerFetched(text);
    return true;
}

void InstallReferrer::InstallReferrerCallbacks::OnInstallReferrerFetched(const std::string& installReferrer) {
    // Filled before the event is dispatched, so listeners that call Received already see the
    // answer.
    ReceivedSlot() = installReferrer;
    Engine::Destroy(Engine::Handle<Engine::GameObject>(&gameObject()));
    std::string reported;
    // The time is written at the first answer and reused afterwards: if that came at 1700000000,
    // later launches also announce "1700000000", whatever the clock says.
    if (Engine::Prefs::HasKey(ReportKey)) {
        reported = Engine::Prefs::GetString(ReportKey);
    } else {
        reported = std::to_string(Core::SDKUtil::TimeDate::CurrentTimeInSecond());
        Engine::Prefs::SetString(ReportKey, reported);
    }
    Core::EventBus::Dispatch(EventInstallReferrerFetched(installReferrer, reported));
}

const std::optional<std::string>& InstallReferrer::Received() { return ReceivedSlot(); }

void InstallReferrer::ResetForTests() { ReceivedSlot().reset(); }

}  // namespace DadodeZOZ::Tracking
