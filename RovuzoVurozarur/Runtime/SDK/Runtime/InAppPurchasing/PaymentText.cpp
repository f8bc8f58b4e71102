/*
 * Small stateless helpers for payment texts: status names for output, a test for verification
 * errors that are final, dollar price parsing, product code shortening and UTF-8 checks. UsdCents
 * decides which price texts are acceptable, and UsdNumber relies on it before reading the same
 * text as a double.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PaymentText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "Engine/Core/Ascii.h"
#include "Engine/Core/Utf8.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/UsdPrice.h"

namespace DadodeZOZ::InAppPurchasing::PaymentText {

namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [](char a, char b) { return Engine::Ascii::Lower(a) == Engine::Ascii::Lower(b); }) != text.end();
}

}  // namespace

const char* StatusName(PaymentStatus status) {
    switch (status) {
        case PaymentStatus::PREPARED: return "PREPARED";
        case PaymentStatus::BEFORE_VERIFIED: return "BEFORE_VERIFIED";
        case PaymentStatus::VERIFIED: return "VERIFIED";
        case PaymentStatus::VERIFYFAILED: return "VERIFYFAILED";
        case PaymentStatus::FULFILLED: return "FULFILLED";
    }
    // Reached only by a value outside the listed statuses, such as one cast from a stray integer.
    return "UNKNOWN";
}

bool IsPermanentVerifyFailure(std::string_view errorName, std::string_view message) {
    // One match in either text is enough. The search ignores ASCII case and accepts the phrase
    // anywhere, so a longer message around it still counts.
    return (!errorName.empty() && (ContainsIgnoringCase(errorName, "PaymentExpiredReceipt") ||
                                   ContainsIgnoringCase(errorName, "PaymentRefunded"))) ||
           (!message.empty() && (ContainsIgnoringCase(message, "purchaseTokenNoLongerValid") ||
                                 ContainsIgnoringCase(message, "The purchase token is no longer valid")));
}

std::optional<std::int64_t> UsdCents(std::string_view priceUs) {
    const std::optional<std::int64_t> cents = API::UsdPrice::ToCents(priceUs);
    // The sign is checked in the text because an amount of zero cents has lost it: "-0.00" is
    // refused although its value is not below zero.
    if (!cents || *cents < 0 || (*cents == 0 && priceUs.starts_with('-'))) return std::nullopt;
    return cents;
}

double UsdNumber(std::string_view priceUs) {
    if (!UsdCents(priceUs)) return 0;
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (priceUs.starts_with('+')) priceUs.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(priceUs.data(), priceUs.data() + priceUs.size(), value);
    // The whole text must be consumed. A result of 0 stands both for a price of zero and for a
    // refused text; UsdCents tells the two apart.
    return error == std::errc() && end == priceUs.data() + priceUs.size() && std::isfinite(value) ? value : 0;
}

std::string ProductCode(std::string productId) {
    constexpr std::string_view prefix = "com.olvarin.tile.game.shop.";
    // The search resumes at the cut, so a prefix repeated back to back is removed each time; an id
    // without the prefix comes back unchanged.
    for (auto at = productId.find(prefix); at != std::string::npos; at = productId.find(prefix, at))
        productId.erase(at, prefix.size());
    return productId;
}

bool IsValidUtf8(std::string_view text) { return Engine::Utf8::IsWellFormed(text); }

std::string ValidUtf8(std::string_view text) {
    return Engine::Utf8::Repaired(text, Engine::Utf8::Replacement::PerMaximalSubpart);
}

}  // namespace DadodeZOZ::InAppPurchasing::PaymentText
