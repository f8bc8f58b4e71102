/*
 * Plays the part of an ad SDK in memory: calls are logged, matched with a scripted or default
 * outcome, applied to per-unit state and answered later through the dispatcher. Load and Show
 * carry the shared path of the ad formats, and Send is where a silent outcome is dropped. State
 * shared with the worker sits behind _mutex, which is not recursive, so it is released before a
 * client callback runs or another locking method is called. Answers look up the client's callbacks
 * when they are delivered, not when the call was made.
 */
#include "Vendors/AdMediation/MediationSdk.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Vendors::AdMediation {
namespace {

// Gives the name that goes into ad records and the log. It differs from OperationSuffix, which
// builds script and log operation names: an interstitial is "INTER" here but "Interstitial" there.
// AppOpen leaves the switch for the final return, so every path returns a string.
const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "BANNER";
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::AppOpen: break;
    }
    return "APPOPEN";
}

// Completes the operation names that Load and Show look up in the script, such as "Load" +
// "Rewarded". Changing a suffix breaks the tests' scripted outcomes for that name.
const char* OperationSuffix(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::AppOpen: break;
    }
    return "AppOpen";
}

const char* Flag(bool value) { return value ? "true" : "false"; }

}  // namespace

MediationSdk::MediationSdk() = default;

// The function-local static is initialised once, even when several threads make the first call
// together.
MediationSdk& MediationSdk::Shared() {
    static MediationSdk& sdk = *new MediationSdk();  // leaked on purpose: ProcessState.h
    return sdk;
}

void MediationSdk::SetSdkKey(const std::string& sdkKey) { _log.Record("SetSdkKey", {{"sdkKey", sdkKey}}); }

// The callback is read when the initialisation answer is delivered, so one set after InitializeSdk
// but before that answer is still called. One set later waits for another InitializeSdk.
void MediationSdk::SetInitializedCallback(std::function<void(const SdkConfiguration&)> callback) {
    _log.Record("SetInitializedCallback");
    std::lock_guard lock(_mutex);
    _onInitialized = std::move(callback);
}

// Replaces the format's whole set: callbacks left empty in the new set are gone, not kept from the
// old one.
void MediationSdk::SetCallbacks(AdFormat format, FormatCallbacks callbacks) {
    _log.Record("SetCallbacks", {{"format", FormatName(format)}});
    std::lock_guard lock(_mutex);
    _callbacks[format] = std::move(callbacks);
}

void MediationSdk::InitializeSdk() {
    _log.Record("InitializeSdk");
    const Resolved outcome = _script.Take("Initialize", DefaultInitDelay, Delivery::SdkThread);
    // Thrown before anything is sent, so a failed start leaves _initialized as it was and calls no
    // callback.
    if (outcome.failure) throw std::runtime_error(outcome.failure->message);
    Send(outcome, [this] {
        std::function<void(const SdkConfiguration&)> callback;
        SdkConfiguration configuration;
        {
            // The flag is set and the callback copied under the lock, but the call comes after it.
            // A client can therefore start loading from inside its initialised callback: the flag
            // is already true and the mutex is free.
            std::lock_guard lock(_mutex);
            _initialized = true;
            callback = _onInitialized;
            configuration.countryCode = _countryCode;
        }
        if (callback) callback(configuration);
    });
}

bool MediationSdk::IsInitialized() const {
    std::lock_guard lock(_mutex);
    return _initialized;
}

// The country code is read at the time of the call, so a SetCountryCode made after initialisation
// shows here as well.
std::optional<SdkConfiguration> MediationSdk::GetSdkConfiguration() const {
    std::lock_guard lock(_mutex);
    if (!_initialized) return std::nullopt;
    return SdkConfiguration{_countryCode};
}

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position, bool adaptive) {
    _log.Record("CreateBanner", {{"adUnitId", adUnitId},
                                 {"position", std::to_string(static_cast<int>(position))},
                                 {"adaptive", Flag(adaptive)}});
    // A scripted failure throws before the unit is touched, so an existing banner with this id
    // keeps its state.
    if (const Resolved outcome = _script.Take("CreateBanner", std::chrono::milliseconds(0), Delivery::SdkThread);
        outcome.failure)
        throw std::runtime_error(outcome.failure->message);
    {
        std::lock_guard lock(_mutex);
        // insert_or_assign starts from a fresh unit even when the id is known: the width is 320
        // again, and the banner is neither ready nor shown. A width must therefore be set after
        // the banner is created, not before.
        Unit& unit = _units.insert_or_assign(adUnitId, Unit(AdFormat::Banner)).first->second;
        unit.bannerCreated = true;
        unit.position = position;
    }
    // Runs after the block above has released _mutex, because Load takes it again.
    Load(AdFormat::Banner, adUnitId);
}

// A width for an unknown unit is recorded but otherwise ignored; no unit is created for it.
void MediationSdk::SetBannerWidth(const std::string& adUnitId, float width) {
    _log.Record("SetBannerWidth", {{"adUnitId", adUnitId}, {"width", fmt::format("{}", width)}});
    std::lock_guard lock(_mutex);
    if (auto found = _units.find(adUnitId); found != _units.end()) found->second.width = width;
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    _log.Record("SetBannerBackgroundColor",
                {{"adUnitId", adUnitId}, {"color", fmt::format("{},{},{},{}", color.r, color.g, color.b, color.a)}});
}

// Marks the banner as on screen at once and answers later, only with paid revenue. A unit that was
// never created as a banner is recorded in the log and then ignored.
void MediationSdk::ShowBanner(const std::string& adUnitId) {
    _log.Record("ShowBanner", {{"adUnitId", adUnitId}});
    bool paid = false;
    AdInfo info;
    {
        std::lock_guard lock(_mutex);
        auto found = _units.find(adUnitId);
        if (found == _units.end() || !found->second.bannerCreated) return;
        // Worked out before bannerShown is set: a second show without a hide in between finds the
        // flag already true and pays nothing.
        paid = found->second.ready && !found->second.bannerShown;
        found->second.bannerShown = true;
        info = Info(AdFormat::Banner, adUnitId, "");
    }
    if (!paid) return;
    Resolved outcome;
    // Only the delay is taken from the script's answer; the other fields of outcome keep their
    // defaults.
    outcome.delay = _script.Take("ShowBanner", DefaultShowDelay, Delivery::SdkThread).delay;
    Send(outcome, [this, adUnitId, info] {
        if (auto paidCallback = CallbacksOf(AdFormat::Banner).onRevenuePaid) paidCallback(adUnitId, info);
    });
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
    _log.Record("HideBanner", {{"adUnitId", adUnitId}});
    std::lock_guard lock(_mutex);
    if (auto found = _units.find(adUnitId); found != _units.end()) found->second.bannerShown = false;
}

void MediationSdk::UpdateBannerPosition(const std::string& adUnitId, BannerPosition position) {
    _log.Record("UpdateBannerPosition",
                {{"adUnitId", adUnitId}, {"position", std::to_string(static_cast<int>(position))}});
    std::lock_guard lock(_mutex);
    if (auto found = _units.find(adUnitId); found != _units.end()) found->second.position = position;
}

// Places the banner by column, then by row, each with centring as the default case. A new 320-wide
// banner at BottomCenter gets x = (390 - 320) / 2 = 35 and y = 844 - 50 = 794; at TopRight it gets
// x = 390 - 320 = 70 and y = 0.
Rect MediationSdk::GetBannerLayout(const std::string& adUnitId) const {
    std::lock_guard lock(_mutex);
    auto found = _units.find(adUnitId);
    if (found == _units.end() || !found->second.bannerCreated)
        throw std::invalid_argument("no banner was created for ad unit " + adUnitId);
    const Unit& unit = found->second;
    Rect rect{0, 0, unit.width, 50};
    switch (unit.position) {
        case BannerPosition::TopLeft:
        case BannerPosition::CenterLeft:
        case BannerPosition::BottomLeft: rect.x = 0; break;
        case BannerPosition::TopRight:
        case BannerPosition::CenterRight:
        case BannerPosition::BottomRight: rect.x = ScreenWidth - rect.width; break;
        default: rect.x = (ScreenWidth - rect.width) / 2; break;
    }
    switch (unit.position) {
        case BannerPosition::TopLeft:
        case BannerPosition::TopCenter:
        case BannerPosition::TopRight: rect.y = 0; break;
        case BannerPosition::BottomLeft:
        case BannerPosition::BottomCenter:
        case BannerPosition::BottomRight: rect.y = ScreenHeight - rect.height; break;
        default: rect.y = (ScreenHeight - rect.height) / 2; break;
    }
    return rect;
}

// The full-screen formats differ only in the format they pass on to Load and Show. The last string
// of each show call is unnamed because it is neither recorded nor passed on.
void MediationSdk::LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) const { return Ready(adUnitId); }
void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(AdFormat::Interstitial, adUnitId, placement);
}
void MediationSdk::LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) const { return Ready(adUnitId); }
void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(AdFormat::Rewarded, adUnitId, placement);
}
void MediationSdk::LoadAppOpenAd(const std::string& adUnitId) { Load(AdFormat::AppOpen, adUnitId); }
bool MediationSdk::IsAppOpenAdReady(const std::string& adUnitId) const { return Ready(adUnitId); }
void MediationSdk::ShowAppOpenAd(const std::string& adUnitId, const std::string& placement, const std::string&) {
    Show(AdFormat::AppOpen, adUnitId, placement);
}

// Decides the outcome at the time of the call but changes readiness only when the answer is
// delivered. Until then, an ad that was ready before stays ready, and a silent outcome leaves the
// unit's readiness unchanged.
void MediationSdk::Load(AdFormat format, const std::string& adUnitId) {
    const std::string operation = std::string("Load") + OperationSuffix(format);
    // A banner's load is started by CreateBanner, which has already recorded its own call, so the
    // log keeps to what the client asked for.
    if (format != AdFormat::Banner) _log.Record(operation, {{"adUnitId", adUnitId}});
    Resolved outcome = _script.Take(operation, DefaultLoadDelay, Delivery::SdkThread);
    {
        std::lock_guard lock(_mutex);
        // Unlike CreateBanner, this keeps an existing unit, so reloading does not lose a banner's
        // width, position or shown state.
        auto [unit, added] = _units.try_emplace(adUnitId, Unit(format));
        unit->second.format = format;
        // Replaces whatever failure was scripted, and the scripted answer is used up all the same.
        // The check is made now: a load called before initialisation finishes fails even if the
        // SDK is ready by the time the answer arrives.
        if (!_initialized) outcome.failure = Error{SdkNotInitialized, "SDK not initialized"};
    }
    Send(outcome, [this, format, adUnitId, failure = outcome.failure] {
        // A copy taken before the locks below, since CallbacksOf locks _mutex itself. Both
        // callbacks further down run with the mutex released, so a client may load again from
        // within them.
        const FormatCallbacks callbacks = CallbacksOf(format);
        if (failure) {
            {
                std::lock_guard lock(_mutex);
                _units[adUnitId].ready = false;
            }
            // The third field joins code and message: code 204 with the message "no fill" gives
            // "204: no fill".
            ErrorInfo error{failure->code, failure->message, fmt::format("{}: {}", failure->code, failure->message)};
            if (callbacks.onLoadFailed) callbacks.onLoadFailed(adUnitId, error);
            return;
        }
        AdInfo info;
        {
            std::lock_guard lock(_mutex);
            _units[adUnitId].ready = true;
            // Counted before Info reads it, so the first ad loaded is "creative-1". The counter is
            // shared by all units and formats.
            ++_creatives;
            info = Info(format, adUnitId, "");
        }
        if (callbacks.onLoaded) callbacks.onLoaded(adUnitId, info);
    });
}

// Looks at the unit id alone; the format is not compared. An unknown id is simply not ready.
bool MediationSdk::Ready(const std::string& adUnitId) const {
    std::lock_guard lock(_mutex);
    auto found = _units.find(adUnitId);
    return found != _units.end() && found->second.ready;
}

// Settles the whole show up front: the outcome, the ad record and the changes to the unit are
// fixed during the call. What remains is sent as one failure answer, or as two timed answers, one
// for the start and one for the end.
void MediationSdk::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    const std::string operation = std::string("Show") + OperationSuffix(format);
    _log.Record(operation, {{"adUnitId", adUnitId}, {"placement", placement}});
    // Both scripted answers are taken before the unit is checked, so a show that fails also uses
    // up one "Reward" or "View" entry.
    Resolved outcome = _script.Take(operation, DefaultShowDelay, Delivery::SdkThread);
    // The viewing time: "Reward" for rewarded ads (its failure: no reward), "View" for the others.
    const Resolved reward =
        _script.Take(format == AdFormat::Rewarded ? "Reward" : "View", DefaultViewDelay, Delivery::SdkThread);
    AdInfo info;
    {
        std::lock_guard lock(_mutex);
        auto found = _units.find(adUnitId);
        if (found == _units.end() || !found->second.ready)
            outcome.failure = Error{FullscreenAdNotReady, "Attempting to show ad that is not ready"};
        else if (_showing)
            outcome.failure = Error{FullscreenAdAlreadyShowing,
                                    "Attempting to show ad when another fullscreen ad is already showing"};
        // Built once under the lock and copied into the answers, so displayed, revenue, reward and
        // hidden report the same record even if SetFill is called while the ad is showing.
        info = Info(format, adUnitId, placement);
        if (found != _units.end() && found->second.ready) {
            found->second.ready = false;                // an ad is shown once
            if (!outcome.failure && !outcome.silent) {  // a show never answered puts nothing on screen
                // Set only when an end answer will be sent, because that answer is what clears it.
                // Setting it for a silent show would make later full-screen shows fail as already
                // showing.
                _showing = adUnitId;
                found->second.showingPlacement = placement;
            }
        }
    }
    // Ends here without touching _showing, so a show refused because another ad is on screen
    // leaves that ad's state alone.
    if (outcome.failure) {
        Send(outcome, [this, format, adUnitId, info, failure = *outcome.failure] {
            ErrorInfo error{failure.code, failure.message, ""};
            if (auto failed = CallbacksOf(format).onDisplayFailed) failed(adUnitId, error, info);
        });
        return;
    }
    Send(outcome, [this, format, adUnitId, info] {
        const FormatCallbacks callbacks = CallbacksOf(format);
        if (callbacks.onDisplayed) callbacks.onDisplayed(adUnitId, info);
        if (callbacks.onRevenuePaid) callbacks.onRevenuePaid(adUnitId, info);
    });
    // Both answers are timed from this call, so the end adds the viewing time to the show delay:
    // by default 100 + 2000 = 2100 ms, against 100 ms for the start. Copying outcome also keeps
    // its delivery thread.
    Resolved end = outcome;
    end.delay += reward.delay;
    end.silent = outcome.silent;
    Send(end, [this, format, adUnitId, info, rewarded = format == AdFormat::Rewarded && !reward.failure] {
        const FormatCallbacks callbacks = CallbacksOf(format);
        // The reward comes before hidden, so a client can act on it when the ad closes.
        if (rewarded && callbacks.onReceivedReward) callbacks.onReceivedReward(adUnitId, Reward{"coins", 1}, info);
        {
            std::lock_guard lock(_mutex);
            // Cleared before onHidden runs, so a client may show its next full-screen ad from
            // inside that callback.
            _showing.reset();
        }
        if (callbacks.onHidden) callbacks.onHidden(adUnitId, info);
    });
}

// Does not lock, because its callers already hold _mutex and locking it again on the same thread
// is undefined. Network, revenue and creative number are those current at the call.
AdInfo MediationSdk::Info(AdFormat format, const std::string& adUnitId, const std::string& placement) const {
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = FormatName(format);
    info.networkName = _network;
    info.networkPlacement = adUnitId + "-placement";
    info.placement = placement;
    info.creativeIdentifier = fmt::format("creative-{}", _creatives);
    info.revenue = _revenue;
    info.revenuePrecision = "exact";
    return info;
}

// Returns a copy, so the callbacks stay usable after the lock is gone, even if SetCallbacks
// replaces the set meanwhile. It must not be called with _mutex held. A format with no callbacks
// set gives an empty set, which is why callers test each function before calling it.
FormatCallbacks MediationSdk::CallbacksOf(AdFormat format) const {
    std::lock_guard lock(_mutex);
    auto found = _callbacks.find(format);
    return found == _callbacks.end() ? FormatCallbacks{} : found->second;
}

// A silent outcome drops the callback here, together with any state change written inside it.
void MediationSdk::Send(const Resolved& outcome, std::function<void()> callback) {
    if (outcome.silent) return;
    _dispatcher.Deliver(outcome.delay, outcome.delivery, std::move(callback));
}

void MediationSdk::SetMuted(bool muted) {
    _log.Record("SetMuted", {{"muted", Flag(muted)}});
    std::lock_guard lock(_mutex);
    _muted = muted;
}

bool MediationSdk::IsMuted() const {
    std::lock_guard lock(_mutex);
    return _muted;
}

void MediationSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& advertisingIds) {
    std::string joined;
    // Puts a comma before each id except while the text is still empty: "a" and "b" become "a,b".
    for (const auto& id : advertisingIds) (joined.empty() ? joined : joined += ',') += id;
    _log.Record("SetTestDeviceAdvertisingIdentifiers", {{"advertisingIds", joined}});
}

void MediationSdk::SetHasUserConsent(bool hasConsent) {
    // Also logs whether the SDK was initialised at this moment, so a test can tell consent given
    // before start-up from consent given after. IsInitialized takes _mutex itself and so has to
    // run before the lock below.
    _log.Record("SetHasUserConsent", {{"hasConsent", Flag(hasConsent)}, {"initialized", Flag(IsInitialized())}});
    std::lock_guard lock(_mutex);
    _consent = hasConsent;
}

bool MediationSdk::HasUserConsent() const {
    std::lock_guard lock(_mutex);
    return _consent;
}

void MediationSdk::SetDoNotSell(bool doNotSell) {
    _log.Record("SetDoNotSell", {{"doNotSell", Flag(doNotSell)}, {"initialized", Flag(IsInitialized())}});
    std::lock_guard lock(_mutex);
    _doNotSell = doNotSell;
}

bool MediationSdk::IsDoNotSell() const {
    std::lock_guard lock(_mutex);
    return _doNotSell;
}

void MediationSdk::SetCountryCode(std::string countryCode) {
    std::lock_guard lock(_mutex);
    _countryCode = std::move(countryCode);
}

// Applies to ad records built from now on; records already captured by pending answers keep the
// old network and revenue.
void MediationSdk::SetFill(std::string networkName, double revenue) {
    std::lock_guard lock(_mutex);
    _network = std::move(networkName);
    _revenue = revenue;
}

// Finds the ad on screen, then answers on the worker thread like the other callbacks. With no
// matching ad the tap does nothing.
void MediationSdk::Click(AdFormat format) {
    std::string adUnitId;
    AdInfo info;
    {
        std::lock_guard lock(_mutex);
        if (format == AdFormat::Banner) {
            // With several banners shown, the last one in the map's order wins, which is the
            // greatest unit id.
            for (const auto& [id, unit] : _units)
                if (unit.format == AdFormat::Banner && unit.bannerShown) adUnitId = id;
        } else if (_showing && _units[*_showing].format == format) {
            adUnitId = *_showing;
        }
        if (adUnitId.empty()) return;
        info = Info(format, adUnitId, _units[adUnitId].showingPlacement);
    }
    // Goes straight to the dispatcher, since clicks have no scripted outcome that could delay or
    // silence them.
    _dispatcher.Deliver(std::chrono::milliseconds(0), Delivery::SdkThread, [this, format, adUnitId, info] {
        if (auto clicked = CallbacksOf(format).onClicked) clicked(adUnitId, info);
    });
}

// The dispatcher comes first and without _mutex held, because the answers it delivers take that
// mutex and would write into the state cleared below.
void MediationSdk::ResetForTests() {
    _dispatcher.Drop();
    _script.Clear();
    _log.Clear();
    std::lock_guard lock(_mutex);
    _initialized = false;
    _onInitialized = nullptr;
    _callbacks.clear();
    _units.clear();
    _showing.reset();
    _muted = _consent = _doNotSell = false;
    // These values repeat the member initialisers in the header; change both together, or a reset
    // SDK will differ from a new one.
    _countryCode = "US";
    _network = "StandInNetwork";
    _revenue = 0.0025;
}

}  // namespace Vendors::AdMediation
