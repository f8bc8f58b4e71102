/*
 * Converts game events and purchase texts into the social SDK's parameter lists and sends them,
 * doing nothing while the SDK is not initialised. Events map each typed value to the SDK's own
 * value type. Purchases are parsed from JSON, and every recognised field must convert before
 * anything is logged, so an exception on the way drops the whole purchase and leaves an error
 * line.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/FacebookAPI.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Engine/Core/Ascii.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BackendOnlyProperties.h"

namespace DadodeZOZ::Tracking {

ENGINE_REGISTER_INTERFACE(IFacebookAPI, Core::IAutoResolvable);
ENGINE_REGISTER_CLASS(FacebookAPI, IFacebookAPI);

namespace {

// Gives the bare text of a string and the JSON text of other tokens, so the price may come as
// "4.99" or 4.99 and both read the same.
std::string TextOf(const nlohmann::json& token) { return token.is_string() ? token.get<std::string>() : token.dump(); }

double ParseAmount(const std::string& text) {
    double amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    // The whole text must be consumed: "1,99" stops at the comma and throws instead of being
    // logged as 1. A JSON null arrives here as "null" and throws too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw std::invalid_argument("price is not a decimal amount: " + text);
    return amount;
}

// Lower-casing lets "True" pass as well as a JSON true; other words throw, which drops the
// purchase.
bool ParseFlag(const std::string& flag) {
    const std::string text = Engine::Ascii::Lower(flag);
    if (text == "true") return true;
    if (text == "false") return false;
    throw std::invalid_argument("isTest is not a boolean: " + text);
}

std::optional<Vendors::Value> ToVendorValue(const TrackingValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<Vendors::Value> {
            using V = std::decay_t<decltype(v)>;
            // Monostate gives none, which TrackEvent leaves out. 32-bit integers and floats are
            // widened, and the remaining kinds pass unchanged.
            if constexpr (std::is_same_v<V, std::monostate>)
                return std::nullopt;
            else if constexpr (std::is_same_v<V, std::int32_t>)
                return std::int64_t{v};
            else if constexpr (std::is_same_v<V, float>)
                return double{v};
            else
                return v;
        },
        value);
}

}  // namespace

void FacebookAPI::TrackEvent(const std::string& eventName, const TrackingParams& param) {
    if (!_sdk.IsInitialized()) return;
    if (param.empty()) {
        _sdk.LogAppEvent(eventName, std::nullopt, {});
        return;
    }
    Vendors::SocialLogin::Parameters parameters;
    for (const auto& [key, value] : param) {
        if (IsBackendOnlyProperty(key)) continue;
        if (std::optional<Vendors::Value> converted = ToVendorValue(value)) parameters.emplace_back(key, *converted);
    }
    // Still sent, with a value of 0, when the loop left out every parameter; an event that had
    // none to begin with goes without a value.
    _sdk.LogAppEvent(eventName, 0.0f, parameters);
}

void FacebookAPI::TrackPurchase(const std::string& info) {
    if (!_sdk.IsInitialized()) return;
    try {
        const nlohmann::json object = nlohmann::json::parse(info);
        if (!object.is_object()) throw std::invalid_argument("purchase info is not a JSON object");
        Vendors::SocialLogin::Parameters parameters;
        double amount = 0;
        std::string currency;
        bool isTest = false;
        for (const auto& [key, token] : object.items()) {
            if (key == "transactionId" || key == "productId")
                parameters.emplace_back(key, TextOf(token));
            else if (key == "price")
                amount = ParseAmount(TextOf(token));
            else if (key == "currency")
                currency = TextOf(token);
            else if (key == "isTest")
                isTest = ParseFlag(TextOf(token));
        }
        // A missing price leaves the amount at 0 and a missing currency leaves it empty, so such a
        // purchase is dropped here without an error line.
        if (amount > 0 && !currency.empty() && !isTest) _sdk.LogPurchase(amount, currency, parameters);
    } catch (const std::exception& error) {
        RovuzoVurozarur::Log::Error(std::string("Facebook Track Purchase is ") + error.what());
    }
}

}  // namespace DadodeZOZ::Tracking
