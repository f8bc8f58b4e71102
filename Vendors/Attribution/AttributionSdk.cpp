/*
 * Delivers install conversion data to one registered receiver and logs the other calls. InitSdk
 * stores the receiver, StartSdk takes a copy of the data and queues the answer on _dispatcher, and
 * the answer finds the receiver again under _receiverMutex. _mutex guards the data and device id,
 * and _started is changed with both mutexes held. A receiver must not call InitSdk,
 * ReleaseReceiver, StartSdk or ResetForTests from its callback, because _receiverMutex is already
 * held there.
 */
#include "Vendors/Attribution/AttributionSdk.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

namespace Vendors::Attribution {

AttributionSdk::AttributionSdk() = default;

AttributionSdk& AttributionSdk::Shared() {
    static AttributionSdk& sdk = *new AttributionSdk();  // leaked on purpose: ProcessState.h
    return sdk;
}

void AttributionSdk::InitSdk(const std::string& devKey, const std::string& appId, ConversionListener* receiver) {
    _log.Record("InitSdk", {{"devKey", devKey}, {"appId", appId}, {"receiver", receiver ? "set" : "none"}});
    std::lock_guard lock(_receiverMutex);
    // Replaces any earlier receiver, and a null one leaves StartSdk with nothing to do. An answer
    // already queued goes to whichever receiver is set when it is due.
    _receiver = receiver;
}

void AttributionSdk::ReleaseReceiver(ConversionListener* receiver) {
    // Waits for a callback in progress to finish, so once this returns the receiver can be
    // destroyed.
    std::lock_guard lock(_receiverMutex);
    // The comparison protects a successor: if B has replaced A, a late release by A leaves B
    // registered.
    if (_receiver == receiver) _receiver = nullptr;
}

void AttributionSdk::StartSdk() {
    _log.Record("StartSdk");
    std::string data;
    {
        // scoped_lock takes both mutexes without risk of deadlock, whatever order other threads
        // use.
        std::scoped_lock lock(_mutex, _receiverMutex);
        // Returning before _started is set means a start without a receiver does not use up the
        // launch; StartSdk works after a later InitSdk.
        if (_started || !_receiver) return;
        _started = true;
        data = _conversionData;
    }
    const Resolved outcome = _script.Take("ConversionData", DefaultConversionDelay, Delivery::SdkThread);
    // _started stays true, so a silent outcome uses up the launch and a second StartSdk sends
    // nothing.
    if (outcome.silent) return;
    // Like a message to a named object on a device: the receiver is looked
    // up when the answer is due, and an answer for one that is gone is
    // dropped. The receiver is called under the lock its release takes, so
    // it cannot go while it is being called.
    _dispatcher.Deliver(outcome.delay, outcome.delivery, [this, data, failure = outcome.failure] {
        std::lock_guard lock(_receiverMutex);
        if (!_receiver) return;
        if (failure)
            _receiver->onConversionDataFail(failure->message);
        else
            _receiver->onConversionDataSuccess(data);
    });
}

void AttributionSdk::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues) {
    CallLog::Arguments arguments{{"eventName", eventName}};
    // The prefix separates event values from the event's name: level with 3 is logged as
    // value.level with 3.
    for (const auto& [key, value] : eventValues) arguments.emplace_back("value." + key, value);
    _log.Record("SendEvent", std::move(arguments));
}

void AttributionSdk::LogAdRevenue(const AdRevenueData& data,
                                  const std::optional<std::map<std::string, std::string>>& additionalParameters) {
    // The set or none entry tells an empty map from an absent one, as neither adds any extra
    // entries.
    CallLog::Arguments arguments{{"monetizationNetwork", data.monetizationNetwork},
                                 {"mediationNetwork", data.mediationNetwork},
                                 {"currency", data.currencyIso4217Code},
                                 {"revenue", fmt::format("{}", data.revenue)},
                                 {"additionalParameters", additionalParameters ? "set" : "none"}};
    if (additionalParameters)
        for (const auto& [key, value] : *additionalParameters) arguments.emplace_back("extra." + key, value);
    _log.Record("LogAdRevenue", std::move(arguments));
}

void AttributionSdk::SetCustomerUserId(const std::string& userId) {
    _log.Record("SetCustomerUserId", {{"userId", userId}});
}

std::string AttributionSdk::GetDeviceId() {
    _log.Record("GetDeviceId");
    std::lock_guard lock(_mutex);
    // An empty id means not made yet; later calls return the same text until ResetForTests clears
    // it.
    if (_deviceId.empty()) {
        std::mt19937_64 random{std::random_device{}()};
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // The remainder is below 10^19, so it has at most nineteen digits, and zeros fill the
        // rest: 42 becomes 0000000000000000042.
        _deviceId = fmt::format("{}-{:019}", now, random() % 10'000'000'000'000'000'000ULL);
    }
    return _deviceId;
}

std::optional<ConversionMap> AttributionSdk::ConversionDataToMap(const std::string& conversionData) {
    if (conversionData.empty()) return std::nullopt;
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(conversionData);
    } catch (const nlohmann::json::exception& e) {
        // Turns the library's own exception into the type used for the other bad input, so callers
        // need to catch just one.
        throw std::invalid_argument(std::string("conversion data is not JSON: ") + e.what());
    }
    if (parsed.is_null()) return std::nullopt;
    if (!parsed.is_object()) throw std::invalid_argument("conversion data is not a JSON object");
    ConversionMap map;
    for (const auto& [key, value] : parsed.items()) {
        // A null keeps its key with no value, so a caller can tell it from a missing key. Strings
        // are read with get because dump would keep their quotes: "Organic" gives Organic, and
        // true gives the text true.
        if (value.is_null())
            map[key] = std::nullopt;
        else
            map[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return map;
}

void AttributionSdk::SetConversionData(std::string conversionData) {
    std::lock_guard lock(_mutex);
    // StartSdk copies this text, so a change made afterwards does not alter an answer already
    // queued.
    _conversionData = std::move(conversionData);
}

void AttributionSdk::ResetForTests() {
    // Dropped before the locks are taken, so answers still waiting cannot reach a receiver
    // registered after the reset.
    _dispatcher.Drop();
    _script.Clear();
    _log.Clear();
    std::scoped_lock lock(_mutex, _receiverMutex);
    _receiver = nullptr;
    _started = false;
    _conversionData = OrganicConversionData;
    _deviceId.clear();
}

}  // namespace Vendors::Attribution
