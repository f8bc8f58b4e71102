#pragma once
// Stand-in of the attribution SDK: start with a dev key, an app id and a
// conversion-data receiver; start tracking; in-app events; ad revenue; the
// customer user id; the SDK's own device id; and its routine that turns the
// conversion-data text into a map.
//
// What a device shows, and so does this:
//   - StartSdk, once per launch (per instance: a new process is a new
//     launch), sends the install's conversion data to the receiver on the
//     SDK's own worker thread DefaultConversionDelay later: the text set with
//     SetConversionData (an organic install by default), to
//     onConversionDataSuccess; scripted Fail(code, message), the message to
//     onConversionDataFail. Every launch delivers it again, as the real
//     service does. A second StartSdk in one launch, or a start before
//     InitSdk, sends nothing.
//   - The device id is made once per instance, in the service's form
//     (milliseconds since the epoch, a dash, nineteen digits).
//   - Events, revenue and the customer user id are only recorded: the stand-in
//     has no network to send them over.
//
// Scripted operation: "ConversionData". Every public call is recorded.
//
// Threading: calls may come from any thread; the receiver is called on the
// SDK's worker thread (scriptable to the main thread).
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Vendors/Common/CallLog.h"
#include "Vendors/Common/Dispatcher.h"
#include "Vendors/Common/Script.h"

namespace Vendors::Attribution {

// The conversion-data receiver; the SDK calls the first two, and the last two
// for deep-link attribution (which the stand-in never sends).
class ConversionListener {
public:
    virtual ~ConversionListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

struct AdRevenueData {
    std::string monetizationNetwork;
    std::string mediationNetwork;
    std::string currencyIso4217Code;
    double revenue = 0;
};

// A conversion-data map: every member of the text's object, a JSON null as
// none, a string as its text, any other value as its JSON text.
using ConversionMap = std::map<std::string, std::optional<std::string>>;

class AttributionSdk {
public:
    static constexpr std::chrono::milliseconds DefaultConversionDelay{1500};
    static constexpr const char* OrganicConversionData =
        R"({"af_status":"Organic","af_message":"organic install","is_first_launch":true})";

    AttributionSdk();
    // The process's SDK (leaked on purpose: Engine/Core/ProcessState.h).
    static AttributionSdk& Shared();

    // The receiver (a component of a persistent scene object, on a device)
    // is called until it is released; it releases itself before it goes.
    void InitSdk(const std::string& devKey, const std::string& appId, ConversionListener* receiver);
    // Answers still on their way for `receiver` are dropped from now on.
    void ReleaseReceiver(ConversionListener* receiver);
    void StartSdk();
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues);
    void LogAdRevenue(const AdRevenueData& data,
                      const std::optional<std::map<std::string, std::string>>& additionalParameters);
    void SetCustomerUserId(const std::string& userId);
    std::string GetDeviceId();

    // None for an empty text or a JSON null; throws std::invalid_argument for
    // a text that is not JSON, or JSON that is not an object.
    static std::optional<ConversionMap> ConversionDataToMap(const std::string& conversionData);

    // --- the world around it, for tests
    Script& Scripted() { return _script; }
    const CallLog& Log() const { return _log; }
    void SetConversionData(std::string conversionData);
    void ResetForTests();

private:
    CallLog _log;
    Script _script;
    std::mutex _mutex;
    std::mutex _receiverMutex;  // held while the receiver is called
    ConversionListener* _receiver = nullptr;
    bool _started = false;
    std::string _conversionData = OrganicConversionData;
    std::string _deviceId;
    Dispatcher _dispatcher{"attribution SDK"};  // last: it goes first
};

}  // namespace Vendors::Attribution
