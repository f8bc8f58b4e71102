// The purchase service's currency helpers on 10,000 dollar amounts:
// - IAPUtils::GetLocalizedPrice into the device currency (a rate-table lookup
//   by the device's code and a product) against std::from_chars reading the
//   same amounts from their text, the cheapest work a price passes through;
// - IAPUtils::GetLocalizedPriceString against std::to_chars writing the same
//   numbers with two decimals.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPUtils.h"
#include "Vendors/Store/StoreTypes.h"

namespace {

namespace IAP = DadodeZOZ::InAppPurchasing;

// Amounts rise in steps of 1.37, from 0.99 and 2.36 up to 0.99 + 9999 * 1.37 = 13699.62, so the
// texts differ in length as well as in digits.
std::vector<double> TenThousandPrices() {
    std::vector<double> prices;
    for (int i = 0; i < 10000; ++i) prices.push_back(0.99 + i * 1.37);
    return prices;
}

std::vector<std::string> TheirTexts(const std::vector<double>& prices) {
    std::vector<std::string> texts;
    for (double price : prices) {
        // The longest text, "13699.62", takes 8 characters and a terminator, well inside the
        // buffer.
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", price);
        texts.emplace_back(text);
    }
    return texts;
}

// A device whose store sells in euros, for one benchmark.
class EuroDevice {
public:
    EuroDevice() {
        Engine::Console::SetEcho(false);
        Vendors::Store::ProductMetadata euro;
        euro.localizedPriceString = "€4.99";
        euro.localizedPrice = 4.99;
        euro.isoCurrencyCode = "EUR";
        // The currency is state shared by the whole of IAPUtils, not held by this object; the
        // destructor clears it so that the next benchmark starts without it.
        IAP::IAPUtils::TakeDeviceCurrency(euro);
    }
    ~EuroDevice() {
        IAP::IAPUtils::ResetForTests();
        Engine::Console::SetEcho(true);
    }
};

void BM_IapUtilsLocalizedPrices(benchmark::State& state) {
    // Must be a named local: a temporary would be destroyed at the end of the statement and reset
    // the currency before the loop ran.
    const EuroDevice device;
    const std::vector<double> prices = TenThousandPrices();
    for (auto _ : state)
        for (double price : prices) benchmark::DoNotOptimize(IAP::IAPUtils::GetLocalizedPrice(price));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(prices.size()));
}
BENCHMARK(BM_IapUtilsLocalizedPrices)->Unit(benchmark::kMicrosecond);

void BM_FromCharsOfTheSameNumbers(benchmark::State& state) {
    // The texts are formatted before the loop, so only the parsing is timed.
    const std::vector<std::string> texts = TheirTexts(TenThousandPrices());
    for (auto _ : state)
        for (const std::string& text : texts) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_FromCharsOfTheSameNumbers)->Unit(benchmark::kMicrosecond);

void BM_LocalizedPriceStrings(benchmark::State& state) {
    const EuroDevice device;
    const std::vector<double> prices = TenThousandPrices();
    for (auto _ : state)
        for (double price : prices) benchmark::DoNotOptimize(IAP::IAPUtils::GetLocalizedPriceString(price));
}
// No item count is set here, so the figure to read is the time for a whole pass: 1000 microseconds
// would mean 100 nanoseconds a price.
BENCHMARK(BM_LocalizedPriceStrings)->Unit(benchmark::kMicrosecond);

void BM_ToCharsOfTheSameNumbers(benchmark::State& state) {
    const std::vector<double> prices = TenThousandPrices();
    for (auto _ : state)
        for (double price : prices) {
            char text[64];
            // to_chars writes no terminator; the end of the text is result.ptr. For 2.36 it points
            // 4 characters past the start, and the string below is built from exactly that range.
            const auto result = std::to_chars(text, text + sizeof text, price, std::chars_format::fixed, 2);
            benchmark::DoNotOptimize(std::string(text, result.ptr));
        }
}
BENCHMARK(BM_ToCharsOfTheSameNumbers)->Unit(benchmark::kMicrosecond);

}  // namespace
