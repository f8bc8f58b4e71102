/*
 * Conversion data enters through the callback object, is parsed on the calling thread, and is then
 * queued so that the stored marketing record changes on the main thread. Success and failure both
 * end by setting the completion flag, which, like a known stored status, releases a coroutine
 * waiting for attribution. Queued tasks hold the adapter weakly, so an answer that arrives after
 * its destruction does nothing. Outgoing events and ad revenue take a separate path that reshapes
 * their values for the SDK. The adapter must be owned by a shared pointer before Initialize runs,
 * because the callbacks reach it through weak_from_this.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/AppsFlyerAPI.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>

#include "Engine/Core/Ascii.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Core/Utf8.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Tasks/CancellationTokenSource.h"
#include "Engine/Tasks/WaitUntil.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IUserProfile.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BackendOnlyProperties.h"

ENGINE_REGISTER_COMPONENT(DadodeZOZ::Tracking::AppsFlyerCallbackObject, Engine::Behaviour);

namespace DadodeZOZ::Tracking {

ENGINE_REGISTER_INTERFACE(IAppsFlyerAPI, Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(AppsFlyerAPI, IAppsFlyerAPI);

namespace {

namespace Log = RovuzoVurozarur::Log;
using Vendors::Attribution::ConversionMap;

// The trimmed value under `key` when it is present, not null and not blank.
std::optional<std::string> Counted(const ConversionMap& data, const std::string& key) {
    // A key can be present with a null value, so both the lookup and the optional are tested. "
    // summer " gives "summer", while "   " gives none and so cannot overwrite a stored field with
    // blanks.
    auto found = data.find(key);
    if (found == data.end() || !found->second) return std::nullopt;
    std::string trimmed(Engine::Ascii::Trim(*found->second));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::shared_ptr<Save::StorageCommon> Common() {
    Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
    if (!sdk.CanResolve<Save::IStorage>()) return nullptr;
    return sdk.Resolve<Save::IStorage>()->Get<Save::StorageCommon>();
}

// The first `count` code points of UTF-8 `text`, or none when it is not longer.
std::optional<std::string> CutCodePoints(const std::string& text, std::size_t count) {
    // Counts only bytes that start a code point, so the cut does not fall inside a multi-byte
    // character. With "añb" and a count of 2, "b" starts at byte 3 with two already seen, and the
    // three bytes of "añ" are returned.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Engine::Utf8::IsContinuation(text[i])) continue;
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return std::nullopt;
}

}  // namespace

AppsFlyerCallbackObject::~AppsFlyerCallbackObject() {
    if (sdk) sdk->ReleaseReceiver(this);
}

void AppsFlyerCallbackObject::onConversionDataSuccess(const std::string& conversionData) {
    if (auto target = api.lock()) target->OnConversionDataSuccess(conversionData);
}

void AppsFlyerCallbackObject::onConversionDataFail(const std::string& error) {
    if (auto target = api.lock()) target->OnConversionDataFail(error);
}

AppsFlyerAPI::AppsFlyerAPI(Core::AppsFlyerConfigInfo configInfo, Vendors::Attribution::AttributionSdk& sdk)
    : _configInfo(std::move(configInfo)), _sdk(sdk) {}

AppsFlyerAPI::~AppsFlyerAPI() {
    // The scene object can outlive the adapter, so its SDK pointer is cleared after the release;
    // otherwise its own destructor would release a second time, through an SDK that may be gone by
    // then.
    if (AppsFlyerCallbackObject* receiver = _callbackObject.Get()) {
        _sdk.ReleaseReceiver(receiver);
        receiver->sdk = nullptr;
    }
}

void AppsFlyerAPI::Initialize() {
    Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create(AppsFlyerCallbackObject::ObjectName);
    Engine::DontDestroyOnLoad(holder);
    _callbackObject = holder->AddComponent<AppsFlyerCallbackObject>();
    // Both links are in place before InitSdk hands the receiver to the SDK; an answer that found
    // the weak pointer still empty would be lost.
    _callbackObject->api = weak_from_this();
    _callbackObject->sdk = &_sdk;
    _sdk.InitSdk(_configInfo.devKey, _configInfo.appID, _callbackObject.Get());
    _sdk.StartSdk();
}

AppsFlyerAttributionState AppsFlyerAPI::AttributionState() const {
    std::shared_ptr<Save::StorageCommon> common = Common();
    if (!common) return AppsFlyerAttributionState::Unknown;
    return ParseAttributionState(common->Marketing().AfStatus());
}

AppsFlyerAttributionState AppsFlyerAPI::ParseAttributionState(const std::optional<std::string>& afStatus) {
    if (!afStatus) return AppsFlyerAttributionState::Unknown;
    const std::string status = Engine::Ascii::Lower(Engine::Ascii::Trim(*afStatus));
    if (status == "organic") return AppsFlyerAttributionState::Organic;
    if (status == "non-organic") return AppsFlyerAttributionState::NonOrganic;
    return AppsFlyerAttributionState::Unknown;
}

std::string AppsFlyerAPI::SummarizeError(const std::string& error) {
    std::string line = error;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    line = std::string(Engine::Ascii::Trim(line));
    if (line.empty()) return "Unknown AppsFlyer attribution error";
    // A text of 161 code points is cut to 160 and gets the dots; one of exactly 160 passes
    // unchanged.
    if (std::optional<std::string> cut = CutCodePoints(line, 160)) return *cut + "...";
    return line;
}

// A parser exception and an empty result both end as a completed failure, so that a waiting
// coroutine does not sit out its full timeout.
void AppsFlyerAPI::OnConversionDataSuccess(const std::string& conversionData) {
    std::optional<ConversionMap> data;
    try {
        data = Vendors::Attribution::AttributionSdk::ConversionDataToMap(conversionData);
    } catch (const std::exception& error) {
        CompleteAttributionFailure(std::string("ConversionData parse error: ") + error.what());
        Log::Error(std::string("[AppsFlyerAPI] ConversionData parse error: ") + error.what());
        return;
    }
    if (!data) {
        CompleteAttributionFailure("ConversionData could not be parsed");
        return;
    }
    Core::SDKUtil::MainThreadTask::Enqueue(
        [weak = weak_from_this(), data = std::move(*data)] {
            if (auto self = weak.lock()) self->ApplyConversionData(data);
        },
        false);
}

void AppsFlyerAPI::OnConversionDataFail(const std::string& error) { CompleteAttributionFailure(error); }

// Failures are queued like successes, so the two result fields change on the main thread whichever
// thread reports. One task sets both, so main-thread code that sees completion also finds its
// message.
void AppsFlyerAPI::CompleteAttributionFailure(const std::string& error) {
    Core::SDKUtil::MainThreadTask::Enqueue(
        [weak = weak_from_this(), summary = SummarizeError(error)] {
            if (auto self = weak.lock()) {
                self->_lastAttributionError = summary;
                self->_attributionCallbackCompleted = true;
            }
        },
        false);
}

// Checks the status, merges the fields, then publishes the result. The two early returns leave the
// stored record untouched.
void AppsFlyerAPI::ApplyConversionData(const ConversionMap& data) {
    try {
        const AppsFlyerAttributionState incoming = ParseAttributionState(Counted(data, "af_status"));
        if (incoming == AppsFlyerAttributionState::Unknown) {
            CompleteAttributionFailure("ConversionData is missing a recognized af_status");
            return;
        }
        std::shared_ptr<Save::StorageCommon> common = Common();
        if (!common) {
            CompleteAttributionFailure("StorageCommon.Marketing is unavailable");
            return;
        }
        Save::StorageMarketing& marketing = common->Marketing();
        const AppsFlyerAttributionState previous = ParseAttributionState(marketing.AfStatus());
        // An answer may say Organic although Non-organic is already stored; then neither the
        // fields nor the status are written, and the stored campaign data stays with the status it
        // came with.
        const bool downgrade =
            incoming == AppsFlyerAttributionState::Organic && previous == AppsFlyerAttributionState::NonOrganic;
        if (!downgrade) {
            using Setter = void (Save::StorageMarketing::*)(Save::NullableText);
            static const std::pair<const char*, Setter> fields[] = {
                {"media_source", &Save::StorageMarketing::SetNetwork},
                {"campaign", &Save::StorageMarketing::SetCampaign},
                {"adgroup", &Save::StorageMarketing::SetAdGroup},
                {"ad", &Save::StorageMarketing::SetCreative},
                {"af_channel", &Save::StorageMarketing::SetAfChannel},
                {"af_siteid", &Save::StorageMarketing::SetAfSiteId},
                {"campaign_id", &Save::StorageMarketing::SetCampaignId},
                {"adset", &Save::StorageMarketing::SetAdSet},
                {"click_type", &Save::StorageMarketing::SetClickLabel},
            };
            // A key that is absent or blank leaves the stored value as it was, so a sparse answer
            // adds to the record instead of clearing it.
            for (const auto& [key, setter] : fields)
                if (std::optional<std::string> value = Counted(data, key)) (marketing.*setter)(*value);
            marketing.SetAfStatus(incoming == AppsFlyerAttributionState::NonOrganic ? "Non-organic" : "Organic");
        }
        // Read back after the merge, because on a skipped downgrade the current state is still
        // NonOrganic, not the incoming one.
        const AppsFlyerAttributionState current = ParseAttributionState(marketing.AfStatus());
        // Completion is set before the save, the recorder and the event, so a listener that asks
        // the adapter sees a finished result. A skipped downgrade passes through here too and is
        // announced with previous and current both NonOrganic.
        _lastAttributionError.clear();
        _attributionCallbackCompleted = true;
        Core::SDK& sdk = Core::Singleton<Core::SDK>::Instance();
        if (sdk.CanResolve<Core::IUserProfile>()) sdk.Resolve<Core::IUserProfile>()->ForceSaveToDisk();
        if (_recordAttribution) _recordAttribution();
        Core::EventBus::Dispatch(EventAppsFlyerAttributionUpdated(previous, current));
    } catch (const std::exception& error) {
        CompleteAttributionFailure(std::string("ConversionData apply error: ") + error.what());
        Log::Error(std::string("[AppsFlyerAPI] ConversionData apply error: ") + error.what());
    }
}

// Gives the stored state at once when it is known, Unknown at once when the callback has already
// finished without one, and otherwise waits. A timeout gives Unknown; cancellation by the caller
// throws.
Engine::Task<AppsFlyerAttributionState> AppsFlyerAPI::WaitForAttributionAsync(
    std::chrono::duration<double> timeout, Engine::CancellationToken cancellationToken) {
    // Kept in the coroutine frame so that the adapter outlives the suspension: the wait condition
    // below uses the raw this pointer.
    std::shared_ptr<AppsFlyerAPI> self = shared_from_this();
    if (AppsFlyerAttributionState state = AttributionState(); state != AppsFlyerAttributionState::Unknown)
        co_return state;
    if (_attributionCallbackCompleted) co_return AppsFlyerAttributionState::Unknown;
    Engine::CancellationTokenSource linked = Engine::CancellationTokenSource::CreateLinked({cancellationToken});
    linked.CancelAfter(timeout.count());
    bool timedOut = false;
    try {
        co_await Engine::WaitUntil(
            [this] {
                return _attributionCallbackCompleted || AttributionState() != AppsFlyerAttributionState::Unknown;
            },
            linked.Token());
    } catch (const Engine::OperationCanceledException&) {
        // The linked token fires for both causes, so the caller's own token is asked which one it
        // was. A timeout with an uncancelled caller falls through to Unknown.
        if (cancellationToken.IsCancellationRequested()) throw;
        timedOut = true;
    }
    if (timedOut) co_return AppsFlyerAttributionState::Unknown;
    co_return AttributionState();
}

void AppsFlyerAPI::TrackEvent(const std::string& eventName, const TrackingParams& parameters) {
    TrackEvent(eventName, ToJson(parameters).dump());
}

// The SDK takes text values: a string goes without its quotes, other values as JSON, so 5 becomes
// "5" and true becomes "true". Text that is not a JSON object is logged and the event dropped,
// without an exception for the caller.
void AppsFlyerAPI::TrackEvent(const std::string& eventName, const std::string& info) {
    try {
        const nlohmann::json object = nlohmann::json::parse(info);
        if (!object.is_object()) throw std::invalid_argument("event info is not a JSON object: " + info);
        std::map<std::string, std::string> values;
        for (const auto& [key, token] : object.items())
            if (!IsBackendOnlyProperty(key)) values[key] = token.is_string() ? token.get<std::string>() : token.dump();
        if (eventName == "purchase" || eventName == "iap_success") {
            static const std::pair<const char*, const char*> copies[] = {
                {"price", "af_revenue"}, {"currency", "af_currency"}, {"transactionId", "af_order_id"}};
            // The purchase fields are added under a second name and the first is kept, so a price
            // of 4.99 is sent as both price and af_revenue. The source is the filtered map, so a
            // backend-only property cannot return under another name.
            for (const auto& [from, to] : copies)
                if (auto found = values.find(from); found != values.end()) values[to] = found->second;
        }
        _sdk.SendEvent(eventName, values);
    } catch (const std::exception& error) {
        Log::Error(std::string("[AppsFlyerAPI] Error: ") + error.what());
    }
}

void AppsFlyerAPI::TrackAdRevenue(double revenue, const std::string& currency, const std::string& network,
                                  const std::string& adUnit, const std::string& placement) {
    // Zero is still reported; a negative amount is dropped without a message.
    if (revenue < 0) return;
    Vendors::Attribution::AdRevenueData data{network, MediationNetwork, currency, revenue};
    std::optional<std::map<std::string, std::string>> extra;
    // The extra map stays absent, not empty, when neither text is given.
    if (!adUnit.empty() || !placement.empty()) {
        extra.emplace();
        if (!adUnit.empty()) (*extra)["ad_unit"] = adUnit;
        if (!placement.empty()) (*extra)["placement"] = placement;
    }
    _sdk.LogAdRevenue(data, extra);
}

void AppsFlyerAPI::SetCustomerUserId(const std::string& userId) {
    if (!userId.empty()) _sdk.SetCustomerUserId(userId);
}

std::string AppsFlyerAPI::GetAppsFlyerId() { return _sdk.GetDeviceId(); }

}  // namespace DadodeZOZ::Tracking
