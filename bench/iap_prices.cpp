// The purchase service's price conversion: IAPUtils::GetLocalizedPrice of
// 10,000 dollar amounts into the device currency (a rate-table lookup by the
// device's code and a product) against std::from_chars reading the same
// 10,000 amounts from their text, the cheapest work a price passes through.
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

std::vector<double> TenThousandPrices() {
    std::vector<double> prices;
    for (int i = 0; i < 10000; ++i) prices.push_back(0.99 + i * 1.37);
    return prices;
}

std::vector<std::string> TheirTexts(const std::vector<double>& prices) {
    std::vector<std::string> texts;
    for (double price : prices) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", price);
        texts.emplace_back(text);
    }
    return texts;
}

void BM_IapUtilsLocalizedPrices(benchmark::State& state) {
    Engine::Console::SetEcho(false);
    Vendors::Store::ProductMetadata euro;
    euro.localizedPriceString = "€4.99";
    euro.localizedPrice = 4.99;
    euro.isoCurrencyCode = "EUR";
    IAP::IAPUtils::TakeDeviceCurrency(euro);
    const std::vector<double> prices = TenThousandPrices();
    for (auto _ : state)
        for (double price : prices) benchmark::DoNotOptimize(IAP::IAPUtils::GetLocalizedPrice(price));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(prices.size()));
    IAP::IAPUtils::ResetForTests();
    Engine::Console::SetEcho(true);
}
BENCHMARK(BM_IapUtilsLocalizedPrices)->Unit(benchmark::kMicrosecond);

void BM_FromCharsOfTheSameNumbers(benchmark::State& state) {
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

}  // namespace

BENCHMARK_MAIN();
