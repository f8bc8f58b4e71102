#pragma once
// PaymentText: how the purchase flow reads the texts of a payment: the
// backend's error names, its US-dollar prices, the journal's status names,
// the product code the analytics report, and whether a text from outside is
// UTF-8 the journal's JSON can hold.
//
// Threading: no state; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayment.h"

namespace DadodeZOZ::InAppPurchasing::PaymentText {

// "PREPARED", "BEFORE_VERIFIED", "VERIFIED", "VERIFYFAILED", "FULFILLED".
const char* StatusName(PaymentStatus status);

// A verify failure that no retry mends: the error name holds
// "PaymentExpiredReceipt" or "PaymentRefunded", or the message holds
// "purchaseTokenNoLongerValid" or "The purchase token is no longer valid"
// (every search ignoring case).
bool IsPermanentVerifyFailure(std::string_view errorName, std::string_view message);

// The whole cents of a dollar price text, cut toward zero; none for a text
// that is no decimal number, and for a negative price: revenue only grows.
std::optional<std::int64_t> UsdCents(std::string_view priceUs);
// The price as the analytics report it: 0 where UsdCents has none.
double UsdNumber(std::string_view priceUs);

// The product id without every "com.olvarin.tile.game.shop.".
std::string ProductCode(std::string productId);

bool IsValidUtf8(std::string_view text);
// The text with each maximal subpart of an ill-formed sequence replaced by
// U+FFFD (Engine/Core/Utf8.h), as the journal's JSON writes it; valid text
// comes back as it is.
std::string ValidUtf8(std::string_view text);

}  // namespace DadodeZOZ::InAppPurchasing::PaymentText
