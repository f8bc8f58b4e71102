/*
 * Sends each analytics event to the backend queue, the outside adapters and the experiment service
 * as its flags ask. The backend path takes the business properties as they are. The outside path
 * first merges them with the common ones, then converts the result once for the adapters and again
 * for the experiment record. All of it rests on the BITracking engine that Initialize creates, so
 * Initialize must run before any event is sent or envelope built.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingImpl.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "Engine/Console/Console.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKEvents.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/LocaleCodes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BackendOnlyProperties.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IAppsFlyerAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IFacebookAPI.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/Interface/IFirebaseAPI.h"
#include "VizaZizizu/VizaZizizu.h"

namespace DadodeZOZ::Tracking {

ENGINE_REGISTER_CLASS(TrackingImpl, ITracking);

namespace {

using Core::SDK;

// Maps a type-erased property to the closed set of types the adapters accept. std::any matches
// exact types only, so each supported type needs its own test; a string literal, for instance, is
// stored as const char*, not as std::string. Empty values, null pointers and empty optionals all
// become the null value.
TrackingValue ToTrackingValue(const std::any& value) {
    const std::type_info& type = value.type();
    if (!value.has_value() || type == typeid(std::nullptr_t)) return std::monostate();
    if (type == typeid(std::string)) return std::any_cast<const std::string&>(value);
    if (type == typeid(const char*)) {
        const char* text = std::any_cast<const char*>(value);
        return text ? TrackingValue(std::string(text)) : TrackingValue();
    }
    if (type == typeid(std::optional<std::string>)) {
        const auto& text = std::any_cast<const std::optional<std::string>&>(value);
        return text ? TrackingValue(*text) : TrackingValue();
    }
    if (type == typeid(std::int32_t)) return std::any_cast<std::int32_t>(value);
    if (type == typeid(std::int64_t)) return std::any_cast<std::int64_t>(value);
    // Widened to 64 bits because the target has no unsigned kind; 4294967295 would not fit in an
    // int32.
    if (type == typeid(std::uint32_t)) return static_cast<std::int64_t>(std::any_cast<std::uint32_t>(value));
    if (type == typeid(double)) return std::any_cast<double>(value);
    if (type == typeid(float)) return std::any_cast<float>(value);
    if (type == typeid(bool)) return std::any_cast<bool>(value);
    // Any other kind travels as the envelope would write it.
    const google::protobuf::Value encoded = BITracking::ObjectToValue(value);
    // Protobuf returns an empty string here when the encoded value is neither a number nor a
    // string.
    if (encoded.has_number_value()) return encoded.number_value();
    return encoded.string_value();
}

// The standard numeric conversion of one property value; throws
// std::invalid_argument with the reason when there is none.
double ToDouble(const TrackingValue& value) {
    struct Visitor {
        double operator()(std::monostate) const { return 0; }
        double operator()(const std::string& text) const {
            // Surrounding whitespace is trimmed and one leading plus skipped, since from_chars
            // accepts neither. For " +1.5 " the parsed range is "1.5".
            std::size_t begin = text.find_first_not_of(" \t\r\n\v\f");
            std::size_t end = text.find_last_not_of(" \t\r\n\v\f");
            double number = 0;
            if (begin != std::string::npos) {
                const char* first = text.data() + begin + (text[begin] == '+' ? 1 : 0);
                const char* last = text.data() + end + 1;
                const auto [stop, error] = std::from_chars(first, last, number);
                // The whole range must be consumed: "12abc" stops at the "a" and is refused, as
                // are blank text, a lone "+" and a number too large for a double.
                if (first != last && error == std::errc() && stop == last) return number;
            }
            throw std::invalid_argument("the text \"" + text + "\" is not a number");
        }
        double operator()(std::int32_t v) const { return v; }
        // Integers beyond 2^53 are rounded to the nearest double.
        double operator()(std::int64_t v) const { return static_cast<double>(v); }
        double operator()(float v) const { return v; }
        double operator()(double v) const { return v; }
        double operator()(bool v) const { return v ? 1 : 0; }
    };
    return std::visit(Visitor{}, value);
}

// Keeps null apart from empty text, which the install channel in the experiment record passes on.
std::optional<std::string> Text(const Save::NullableText& text) {
    if (!text) return std::nullopt;
    return *text;
}

}  // namespace

TrackingImpl::TrackingImpl() = default;
TrackingImpl::~TrackingImpl() = default;

// The engine must exist before the subscriptions and the frame listener, since both use it without
// a check. Call this once: a second call would add another frame listener and step the engine
// twice per frame.
void TrackingImpl::Initialize() {
    _biTracking = std::make_unique<BITracking>();
    _biTracking->Initialize();
    SubscribeEvents();
    RovuzoVurozarur::Utility::Loop::AddUpdateListener(
        RovuzoVurozarur::Utility::Loop::Listener::FromCallable([alive = std::weak_ptr<int>(_alive), this] {
            if (!alive.expired()) _biTracking->Update();
        }));
}

void TrackingImpl::SubscribeEvents() {
    SubscribeEvent<Core::EventExceptionTriggered>([this](const Core::EventExceptionTriggered& e) {
        // Rethrowing a null exception pointer is undefined behaviour, so such an event is dropped
        // first.
        if (!e.exception) return;
        try {
            // An exception_ptr can't be inspected directly. Rethrowing it recovers the
            // std::exception that SendException needs, and anything not derived from that is
            // replaced by a generic runtime_error, so it is still reported.
            std::rethrow_exception(e.exception);
        } catch (const std::exception& error) {
            _biTracking->SendException(error, e.depth, e.protocol);
        } catch (...) {
            _biTracking->SendException(std::runtime_error("an exception of unknown type"), e.depth, e.protocol);
        }
    });
    SubscribeEvent<Core::EventAdRevenue>([this](const Core::EventAdRevenue& e) {
        TrackAdRevenue(e.revenue, e.currency, e.networkName, e.adUnitIdentifier, e.placement, e.adFormat);
    });
    // Deliberately empty handler: the event is received and nothing is done with it.
    SubscribeEvent<Core::EventThirdPartyTracking>([](const Core::EventThirdPartyTracking&) {});
    SubscribeEvent<Core::EventCommonBiTracking>(
        [this](const Core::EventCommonBiTracking& e) { _biTracking->SendEvent(e.message, false); });
}

void TrackingImpl::SendEvent(const std::string& eventName, const BiProperties* businessProperties, bool firebase,
                             bool facebook, bool appsflyer, bool vizazizizu, bool /*thinkingdata*/, bool isVip,
                             bool sendGame) {
    // Runs before the outside routing and apart from it, so an event with only sendGame set
    // returns at the next test without asking for the common properties.
    if (sendGame) _biTracking->SendEvent(CreateEventEnvelope(eventName, businessProperties), isVip);
    // thinkingdata has no receiver here: with no other flag the merged
    // properties would reach nobody, so they are not built.
    if (!firebase && !facebook && !appsflyer && !vizazizizu) return;

    std::optional<BiProperties> common;
    // The provider is optional, and may also yield nothing; in both cases the business properties
    // go out alone.
    if (const auto& provider = BITracking::ExtraContextProvider()) common = provider();
    const BiProperties props = MergeForThirdParty(common ? *common : BiProperties(), businessProperties);

    if (firebase || facebook || appsflyer) {
        // Converted once and shared by the three adapters.
        const TrackingParams params = ToTrackingParams(props);
        if (firebase && SDK::Of<IFirebaseAPI>::CanGet())
            SDK::Of<IFirebaseAPI>::Instance()->TrackEvent(eventName, params);
        if (facebook && SDK::Of<IFacebookAPI>::CanGet())
            SDK::Of<IFacebookAPI>::Instance()->TrackEvent(eventName, params);
        if (appsflyer && SDK::Of<IAppsFlyerAPI>::CanGet())
            SDK::Of<IAppsFlyerAPI>::Instance()->TrackEvent(eventName, params);
    }
    if (vizazizizu) {
        const VizaZizizu::DMUserContext record = BuildDMUserContext(props);
        // Takes the business properties, not the merged ones, so a common property can never be
        // picked as the primary value.
        const double value = PrimaryValue(eventName, businessProperties);
        VizaZizizu::VizaZizizu::Instance().LogEvent(eventName, value, record);
    }
}

API::GameEventItem TrackingImpl::CreateEventEnvelope(const std::string& eventName,
                                                     const BiProperties* businessProperties) {
    return _biTracking->CreateEventEnvelope(eventName, businessProperties);
}

void TrackingImpl::TrackAdRevenue(double revenue, const std::string& currency, const std::string& network,
                                  const std::string& adUnit, const std::string& placement, const std::string&) {
    // Without a registered adapter the revenue is dropped here, not kept for later.
    if (!SDK::Of<IAppsFlyerAPI>::CanGet()) return;
    SDK::Of<IAppsFlyerAPI>::Instance()->TrackAdRevenue(revenue, currency, network, adUnit, placement);
}

// The second pass assigns over the first: common {level: 1, mode: 2} with business {level: 5}
// gives {level: 5, mode: 2}. The backend-only filter has to stand in both passes, since such a key
// could come from either side. A null business value also replaces the common one.
BiProperties TrackingImpl::MergeForThirdParty(const BiProperties& common, const BiProperties* business) {
    BiProperties merged;
    for (const auto& [key, value] : common)
        if (!IsBackendOnlyProperty(key)) merged[key] = value;
    if (business) {
        for (const auto& [key, value] : *business)
            if (!IsBackendOnlyProperty(key)) merged[key] = value;
    }
    return merged;
}

TrackingParams TrackingImpl::ToTrackingParams(const BiProperties& properties) {
    TrackingParams params;
    params.reserve(properties.size());
    for (const auto& [key, value] : properties) params.emplace_back(key, ToTrackingValue(value));
    return params;
}

double TrackingImpl::PrimaryValue(const std::string& eventName, const BiProperties* businessProperties) {
    if (!businessProperties || businessProperties->empty()) return 0;
    try {
        return ToDouble(ToTrackingValue(businessProperties->begin()->second));
    } catch (const std::exception& error) {
        Engine::Console::Warning("[Tracking] VizaZizizu 获取 " + eventName +
                                 " 的 PrimaryValue 转换失败: " + error.what());
        return 0;
    }
}

// Combines the engine's user context, the saved common data and the event's properties into one
// record. When the storage has no StorageCommon, the ad, campaign, country and install fields keep
// their defaults, even those read from the user context.
VizaZizizu::DMUserContext TrackingImpl::BuildDMUserContext(const BiProperties& props) {
    // Resolved before anything else: posting to the experiment service
    // without a storage is a wiring fault of the boot.
    const auto storage = SDK::Of<Save::IStorage>::Instance();
    const std::shared_ptr<Save::StorageCommon> common = storage->Get<Save::StorageCommon>();
    const API::UserContext user = _biTracking->GetUserContext();

    VizaZizizu::DMUserContext record;
    record.playerId = user.player_id();
    record.deviceId = user.device_id();
    record.deviceModel = user.device_model();
    record.osVersion = user.os_version();
    record.timezoneName = user.timezone_name();
    record.networkType = user.network_type();
    record.appVersion = user.app_version();
    record.languageCode = Core::SDKUtil::GetLanguageCodeFromSystemLanguage();
    if (common) {
        record.adId = user.ad_id();
        record.mediaSource = user.media_source();
        record.campaignName = user.campaign_name();
        const std::optional<std::string> region = Text(common->Region());
        // The saved region wins; null or empty text falls back to the country code from SDKUtil.
        record.countryCode = region && !region->empty() ? *region : Core::SDKUtil::GetCountryCode();
        // Seconds to milliseconds, widened first because the product exceeds 32 bits:
        // 1,700,000,000 becomes 1,700,000,000,000.
        record.installTimeMs = static_cast<std::int64_t>(common->InstalledAt()) * 1000;
        record.installChannel = Text(common->Marketing().AfChannel());
    }
    // Must stay a named variable, since items() refers to the JSON object during the loop.
    const nlohmann::json extra = ToJson(ToTrackingParams(props));
    std::map<std::string, nlohmann::json> context;
    for (const auto& [key, value] : extra.items()) context.emplace(key, value);
    record.extraContext = std::move(context);
    return record;
}

}  // namespace DadodeZOZ::Tracking
