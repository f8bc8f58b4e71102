#pragma once
// Stand-in of the ad mediation SDK: key and initialisation with its
// configuration; banner, interstitial, rewarded and app-open ad units with
// load, ready and show and every callback of their life; mute, test devices,
// user consent and do-not-sell.
//
// What a device shows, and so does this:
//   - InitializeSdk answers the initialised callback with the configuration
//     (its country code, SetCountryCode) on the SDK's worker thread after
//     DefaultInitDelay. Loads before that fail with SdkNotInitialized.
//     Scripted "Initialize" or "CreateBanner" Fail: the call raises
//     std::runtime_error with the message, as an SDK whose native part is
//     missing does.
//   - A load answers loaded (the ad is then ready) or load failed, after
//     DefaultLoadDelay, on the worker. Scripted per format: "LoadBanner",
//     "LoadInterstitial", "LoadRewarded", "LoadAppOpen" — Fail(code, message)
//     is a failed load with that code (NoFill, say) and the failure info
//     text "<code>: <message>". A failed ad stays failed until loaded again:
//     the SDK does not retry full-screen formats by itself.
//   - A show of a ready ad: displayed and revenue paid after DefaultShowDelay,
//     then, after DefaultViewDelay (scripted "View", or "Reward" for rewarded
//     ads, whose Fail is the viewer leaving early: no reward), the reward
//     (rewarded) and hidden; the ad is spent.
//     A show of an ad that is not ready, or while another full-screen ad is
//     showing, answers display failed (FullscreenAdNotReady,
//     FullscreenAdAlreadyShowing). Scripted "Show<Format>" Fail: display
//     failed with that error, and the ad is spent; NoAnswer: the ad is spent
//     and nothing is shown or answered (an SDK that lost the show).
//   - A banner loads by itself once created (one load per creation, scripted
//     "LoadBanner"); its revenue is paid each time it is shown after being
//     hidden (or the first time).
//     Its layout is 320 by 50 points, or the width set, at its position on a
//     screen of ScreenWidth by ScreenHeight.
//   - Every ad information record carries the unit id, the format's name
//     ("BANNER", "INTER", "REWARDED", "APPOPEN"), the network and revenue of
//     the fill (SetFill) in US dollars, the placement given to show, and the
//     precision "exact".
//   - Consent and do-not-sell are kept from the moment they are set.
//   - Click(format) is a viewer's tap on the ad that is on screen.
//
// Every public call is recorded.
//
// Threading: calls may come from any thread; callbacks arrive on the SDK's
// worker thread (scriptable to the main thread), in the order they happen.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Vendors/Common/CallLog.h"
#include "Vendors/Common/Dispatcher.h"
#include "Vendors/Common/Script.h"

namespace Vendors::AdMediation {

enum ErrorCode : int {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    SdkNotInitialized = -5201,
};

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

struct SdkConfiguration {
    std::string countryCode;
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;  // US dollars
    std::string revenuePrecision;
};

struct ErrorInfo {
    int code = Unspecified;
    std::string message;
    std::string adLoadFailureInfo;
};

struct Reward {
    std::string label;
    int amount = 0;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The callbacks of one format; each may be left empty. Banners use loaded,
// load failed, clicked and revenue paid; the reward is the rewarded format's.
struct FormatCallbacks {
    std::function<void(const std::string& adUnitId, const AdInfo&)> onLoaded;
    std::function<void(const std::string& adUnitId, const ErrorInfo&)> onLoadFailed;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onDisplayed;
    std::function<void(const std::string& adUnitId, const ErrorInfo&, const AdInfo&)> onDisplayFailed;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onClicked;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onHidden;
    std::function<void(const std::string& adUnitId, const Reward&, const AdInfo&)> onReceivedReward;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onRevenuePaid;
};

class MediationSdk {
public:
    static constexpr std::chrono::milliseconds DefaultInitDelay{1500};
    static constexpr std::chrono::milliseconds DefaultLoadDelay{800};
    static constexpr std::chrono::milliseconds DefaultShowDelay{100};
    static constexpr std::chrono::milliseconds DefaultViewDelay{2000};
    static constexpr float ScreenWidth = 390, ScreenHeight = 844;

    MediationSdk();
    // The process's SDK (leaked on purpose: Engine/Core/ProcessState.h).
    static MediationSdk& Shared();

    // --- start-up
    void SetSdkKey(const std::string& sdkKey);
    void SetInitializedCallback(std::function<void(const SdkConfiguration&)> callback);
    void SetCallbacks(AdFormat format, FormatCallbacks callbacks);
    void InitializeSdk();
    bool IsInitialized() const;
    // The configuration once initialised; none before.
    std::optional<SdkConfiguration> GetSdkConfiguration() const;

    // --- banner
    // Adaptive banners take the height the network suits to the width (as on
    // a device, the default); this stand-in lays both kinds out alike.
    void CreateBanner(const std::string& adUnitId, BannerPosition position, bool adaptive = true);
    void SetBannerWidth(const std::string& adUnitId, float width);
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    void UpdateBannerPosition(const std::string& adUnitId, BannerPosition position);
    // Throws std::invalid_argument for a unit that has no banner.
    Rect GetBannerLayout(const std::string& adUnitId) const;

    // --- full-screen formats
    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                          const std::string& customData = "");
    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                        const std::string& customData = "");
    void LoadAppOpenAd(const std::string& adUnitId);
    bool IsAppOpenAdReady(const std::string& adUnitId) const;
    void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = "",
                       const std::string& customData = "");

    // --- settings
    void SetMuted(bool muted);
    bool IsMuted() const;
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& advertisingIds);
    void SetHasUserConsent(bool hasConsent);
    bool HasUserConsent() const;
    void SetDoNotSell(bool doNotSell);
    bool IsDoNotSell() const;

    // --- the world around it, for tests
    Script& Scripted() { return _script; }
    const CallLog& Log() const { return _log; }
    void SetCountryCode(std::string countryCode);
    void SetFill(std::string networkName, double revenue);
    // A tap on the ad of `format` that is on screen (the banner when shown).
    void Click(AdFormat format);
    // Answers due or being delivered; 0 once every callback asked for so far
    // has returned.
    size_t PendingAnswers() const { return _dispatcher.Waiting(); }
    void ResetForTests();

private:
    struct Unit {
        explicit Unit(AdFormat kind = AdFormat::Banner) : format(kind) {}
        AdFormat format;
        bool ready = false;
        bool bannerCreated = false, bannerShown = false;
        BannerPosition position = BannerPosition::BottomCenter;
        float width = 320;
        std::string showingPlacement;
    };

    void Load(AdFormat format, const std::string& adUnitId);
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement);
    bool Ready(const std::string& adUnitId) const;
    AdInfo Info(AdFormat format, const std::string& adUnitId, const std::string& placement) const;  // under _mutex
    FormatCallbacks CallbacksOf(AdFormat format) const;
    void Send(const Resolved& outcome, std::function<void()> callback);

    CallLog _log;
    Script _script;
    mutable std::mutex _mutex;
    bool _initialized = false;
    std::function<void(const SdkConfiguration&)> _onInitialized;
    std::map<AdFormat, FormatCallbacks> _callbacks;
    std::map<std::string, Unit> _units;
    std::optional<std::string> _showing;  // the unit of the full-screen ad on screen
    bool _muted = false, _consent = false, _doNotSell = false;
    std::string _countryCode = "US";
    std::string _network = "StandInNetwork";
    double _revenue = 0.0025;
    int _creatives = 0;
    Dispatcher _dispatcher{"ad mediation SDK"};  // last: it goes first
};

}  // namespace Vendors::AdMediation
