#pragma once
// IAPUtils: shows a price given in US dollars in the player's store currency.
// It holds the device's store currency, taken from the store's first priced
// product when the store reports itself initialised, and a built-in table of
// exchange rates (units of a currency per US dollar) fixed at build time. A
// currency the table does not hold (ARS, for one) leaves prices in dollars,
// still behind the device's symbol. The table keeps the codes of currencies
// replaced since (CYP, EEK, LTL, LVL, MTL, SIT, SKK).
//
// Until the store is initialised the device currency is "USD" with the symbol
// "US$". Numbers are formatted with en-US rules: "." as the decimal point,
// "," between thousands.
//
// Threading: main thread only (the store's callbacks and the game logic).
#include <map>
#include <string>

namespace Vendors::Store {
struct ProductMetadata;
}

namespace DadodeZOZ::InAppPurchasing::IAPUtils {

const std::string& DeviceCurrencyCode();
const std::string& DeviceCurrencySymbol();
// The device currency has been taken from the store.
bool HasInited();
const std::map<std::string, double>& ExchangeRateTable();

// priceInUSD times the rate of the device currency, or unchanged when the
// table does not hold it.
double GetLocalizedPrice(double priceInUSD);
// The device symbol directly followed by the localized price with thousands
// separators and two decimals: "€7.48", "US$1,234.50".
std::string GetLocalizedPriceString(double priceInUSD);

// Run by the store set-up for each product that has metadata. Until the
// device currency is taken: the currency code is the product's, and the
// symbol is its price text without every occurrence of its price written
// "#0.00", trimmed ("€4.99" and 4.99 give "€"; a price text that writes the
// number otherwise stays whole). A product whose price is not a finite,
// non-negative number or that names no currency is logged as an error and
// leaves the device currency as it was, so the next product is tried. Once
// taken, only the symbol's log line is written again.
void TakeDeviceCurrency(const Vendors::Store::ProductMetadata& product);

// Back to US dollars, not taken. Tests only.
void ResetForTests();

}  // namespace DadodeZOZ::InAppPurchasing::IAPUtils
