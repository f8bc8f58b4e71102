/*
 * Converts dollar prices to the device currency and formats them as text. One process-wide record
 * holds the currency code and symbol; TakeDeviceCurrency fills it once from a usable store
 * product, and the price functions read it at each call. A price is multiplied by its rate,
 * rounded to two decimals, grouped by thousands and put behind the symbol, so text built before
 * the currency is taken is in dollars.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPUtils.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "Engine/Console/Console.h"
#include "Engine/Core/Ascii.h"
#include "Vendors/Store/StoreTypes.h"

namespace DadodeZOZ::InAppPurchasing::IAPUtils {

namespace {

struct DeviceCurrency {
    std::string code = "USD";
    std::string symbol = "US$";
    bool inited = false;
};

DeviceCurrency& Device() {
    static DeviceCurrency& device = *new DeviceCurrency();  // leaked on purpose: ProcessState.h
    return device;
}

// `value` with two decimals, correctly rounded, never the locale's digits.
std::string TwoDecimals(double value) {
    // With a sign, the point and two decimals the longest result has 313 characters, so it fits.
    // No terminating zero is written, which is why the string is built from the returned end.
    char digits[400];  // the largest double has 309 digits before the point
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(digits, end) : std::string();
}

// "1234567.50" -> "1,234,567.50"; the sign stays in front.
std::string WithThousands(const std::string& fixed) {
    const std::size_t digitsStart = !fixed.empty() && fixed[0] == '-' ? 1 : 0;
    const std::size_t point = fixed.find('.');
    // Without a point the whole text counts as integer digits, and the substr at the end then
    // starts at the size, which is allowed and gives an empty string.
    const std::size_t integerEnd = point == std::string::npos ? fixed.size() : point;
    std::string grouped = fixed.substr(0, digitsStart);
    for (std::size_t i = digitsStart; i < integerEnd; ++i) {
        // A comma goes in where the digits left before the point are a multiple of three. In
        // "1234567.50" that is before the 2, with six left, and before the 5, with three left. The
        // first condition stops "123.00" from becoming ",123.00".
        if (i > digitsStart && (integerEnd - i) % 3 == 0) grouped += ',';
        grouped += fixed[i];
    }
    return grouped + fixed.substr(integerEnd);
}

std::string WithoutEvery(std::string text, const std::string& part) {
    // An empty part is ruled out because find would match it at position 0 forever. Each search
    // starts again from the front, so a match formed by a removal goes too: taking "ab" out of
    // "aabb" leaves nothing.
    for (std::size_t at; !part.empty() && (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
    return text;
}

}  // namespace

// Both getters return references into the shared record, so a reference kept by a caller shows the
// new value once the currency is taken.
const std::string& DeviceCurrencyCode() { return Device().code; }
const std::string& DeviceCurrencySymbol() { return Device().symbol; }
bool HasInited() { return Device().inited; }

const std::map<std::string, double>& ExchangeRateTable() {
    // leaked on purpose: ProcessState.h
    static const auto& table = *new std::map<std::string, double>{
        {"USD", 1},
        {"EUR", 0.749625187},
        {"GBP", 0.639617691},
        {"CAD", 1.032308846},
        {"AUD", 1.089955022},
        {"JPY", 97.473763118},
        {"NZD", 1.236956522},
        {"CHF", 0.926086957},
        {"ZAR", 10.002848576},
        {"BRL", 2.347001499},
        {"INR", 61.713643178},
        {"MXN", 12.849475262},
        {"CYP", 0.438736132},
        {"CZK", 19.340329835},
        {"DKK", 5.590329835},
        {"EEK", 11.729085457},
        {"HUF", 225.142428786},
        {"LTL", 2.588305847},
        {"LVL", 0.526761619},
        {"MTL", 0.321814093},
        {"PLN", 3.169490255},
        {"SEK", 6.526986507},
        {"SIT", 179.64017991},
        {"SKK", 22.583208396},
        {"NOK", 5.923163418},
        {"BGN", 1.466116942},
        {"HRK", 5.652773613},
        {"RON", 3.332833583},
        {"RUB", 32.898050975},
        {"TRY", 1.937331334},
        {"CNY", 6.114992504},
        {"HKD", 7.754122939},
        {"IDR", 10505.397301349},
        {"KRW", 1113.290854573},
        {"MYR", 3.277211394},
        {"PHP", 43.712893553},
        {"SGD", 1.270914543},
        {"THB", 31.28035982},
        {"DZD", 119.7},
        {"AED", 3.67},
        {"EGP", 16.07},
        {"PKR", 154.6},
        {"PYG", 6456.06},
        {"BOB", 6.93},
        {"COP", 3332.5},
        {"CRC", 568.98},
        {"GEL", 2.86},
        {"KZT", 383.98},
        {"GHS", 5.72},
        {"QAR", 3.64},
        {"KES", 100.6},
        {"LBP", 1514.87},
        {"BDT", 85.06},
        {"PEN", 3.34},
        {"MMK", 1501.18},
        {"MAD", 9.64},
        {"NGN", 362.5},
        {"RSD", 106.03},
        {"SAR", 3.75},
        {"LKR", 181.46},
        {"TWD", 30.13},
        {"TZS", 2299.5},
        {"UAH", 23.36},
        {"IQD", 1190.4994},
        {"ILS", 3.47},
        {"JOD", 0.71},
        {"VND", 23172.5},
        {"CLP", 759.2},
        {"MOP", 8.05},
    };
    return table;
}

double GetLocalizedPrice(double priceInUSD) {
    const auto& table = ExchangeRateTable();
    const auto rate = table.find(Device().code);
    return rate == table.end() ? priceInUSD : priceInUSD * rate->second;
}

std::string GetLocalizedPriceString(double priceInUSD) {
    // Rounding comes before grouping. With JPY and the symbol "¥", 100 dollars become
    // 9747.3763118, then "9747.38", then "¥9,747.38".
    return Device().symbol + WithThousands(TwoDecimals(GetLocalizedPrice(priceInUSD)));
}

void TakeDeviceCurrency(const Vendors::Store::ProductMetadata& product) {
    DeviceCurrency& device = Device();
    if (!device.inited) {
        if (product.isoCurrencyCode.empty() || !std::isfinite(product.localizedPrice) || product.localizedPrice < 0) {
            Engine::Console::Error("IAPManager: Error the product names no currency or no usable price");
            return;
        }
        // Trimming removes the space that some price texts put between symbol and number: "4.99 €"
        // with 4.99 leaves "€" and not " €".
        device.symbol = std::string(
            Engine::Ascii::Trim(WithoutEvery(product.localizedPriceString, TwoDecimals(product.localizedPrice))));
        device.code = product.isoCurrencyCode;
        // Set last, once symbol and code are both taken from the same product; later products then
        // cannot change the currency.
        device.inited = true;
    }
    Engine::Console::Info("IAPManager: IAPUtils.DeviceCurrencySymbol = " + device.symbol);
}

void ResetForTests() { Device() = DeviceCurrency(); }

}  // namespace DadodeZOZ::InAppPurchasing::IAPUtils
