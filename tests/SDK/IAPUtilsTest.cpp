// The currency helpers: the device currency taken from the store's first
// priced product, the rate table, and prices shown in the store currency.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Console/Console.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPUtils.h"
#include "Vendors/Store/StoreTypes.h"

namespace {

namespace IAPUtils = DadodeZOZ::InAppPurchasing::IAPUtils;
using Vendors::Store::ProductMetadata;

// Sets just the three fields the currency helpers are tested on; the rest of the metadata keeps
// its defaults. The text and the number are given apart, so a case can make them disagree.
ProductMetadata Priced(const std::string& text, double price, const std::string& code) {
    ProductMetadata product;
    product.localizedPriceString = text;
    product.localizedPrice = price;
    product.isoCurrencyCode = code;
    return product;
}

// The device currency outlives a single test, and the first usable product fixes it. Without the
// reset on both sides, a test would inherit the currency of the one before it, and the tests that
// expect dollars would depend on run order.
class IAPUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { IAPUtils::ResetForTests(); }
    void TearDown() override { IAPUtils::ResetForTests(); }
};

TEST_F(IAPUtilsTest, BeforeTheStoreIsInitialisedPricesAreUsDollars) {
    EXPECT_FALSE(IAPUtils::HasInited());
    EXPECT_EQ(IAPUtils::DeviceCurrencyCode(), "USD");
    EXPECT_EQ(IAPUtils::GetLocalizedPriceString(4.99), "US$4.99");
    EXPECT_EQ(IAPUtils::GetLocalizedPriceString(1234.5), "US$1,234.50");
}

TEST_F(IAPUtilsTest, TheFirstPricedProductGivesTheCurrencyAndItsSymbol) {
    Engine::Console::Capture capture;

    IAPUtils::TakeDeviceCurrency(Priced("€4.99", 4.99, "EUR"));

    EXPECT_TRUE(IAPUtils::HasInited());
    EXPECT_EQ(IAPUtils::DeviceCurrencyCode(), "EUR");
    EXPECT_EQ(IAPUtils::DeviceCurrencySymbol(), "€");
    // The dollar price is multiplied by the table's euro rate: 10 * 0.749625187 = 7.49625187.
    // Rounding happens in the text alone, which is why the next line shows €7.50.
    EXPECT_DOUBLE_EQ(IAPUtils::GetLocalizedPrice(10), 10 * 0.749625187);
    EXPECT_EQ(IAPUtils::GetLocalizedPriceString(10), "€7.50");
    EXPECT_TRUE(capture.Contains("IAPManager: IAPUtils.DeviceCurrencySymbol = €", Engine::LogType::Log));
}

struct SymbolCase {
    const char* name;
    ProductMetadata product;
    const char* symbol;
};

// The symbol is what stays of the price text once the number, written with a point and two
// decimals, is cut out and the ends are trimmed. "12.49 zł " loses "12.49" and its spaces and
// gives "zł". For 1100 the number is written "1100.00", which does not occur in "₩1,100.00", so
// nothing is cut.
const SymbolCase symbolCases[] = {
    {"SpaceAfterTheSymbol", Priced("US$ 4.99", 4.99, "USD"), "US$"},
    {"SymbolAfterTheNumber", Priced("12.49 zł ", 12.49, "PLN"), "zł"},
    {"DecimalCommaKeepsTheWholeText", Priced("4,99 €", 4.99, "EUR"), "4,99 €"},
    {"ThousandsSeparatorKeepsTheWholeText", Priced("₩1,100.00", 1100, "KRW"), "₩1,100.00"},
    {"EveryOccurrenceGoes", Priced("1.00 (1.00)", 1, "USD"), "()"},
};

class IAPUtilsSymbol : public IAPUtilsTest, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(IAPUtilsSymbol, IsThePriceTextWithoutItsNumber) {
    IAPUtils::TakeDeviceCurrency(GetParam().product);
    EXPECT_EQ(IAPUtils::DeviceCurrencySymbol(), GetParam().symbol);
}

INSTANTIATE_TEST_SUITE_P(PriceTexts, IAPUtilsSymbol, ::testing::ValuesIn(symbolCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A currency without a rate counts as rate 1, so 2.5 dollars stay 2.5 and merely get the device's
// symbol in front.
TEST_F(IAPUtilsTest, ACurrencyOutsideTheTableLeavesDollarsBehindTheDeviceSymbol) {
    IAPUtils::TakeDeviceCurrency(Priced("ARS$ 999.00", 999, "ARS"));

    EXPECT_DOUBLE_EQ(IAPUtils::GetLocalizedPrice(2.5), 2.5);
    EXPECT_EQ(IAPUtils::GetLocalizedPriceString(2.5), "ARS$2.50");
}

TEST_F(IAPUtilsTest, OnlyTheFirstProductCountsLaterOnesLogTheSymbolAgain) {
    IAPUtils::TakeDeviceCurrency(Priced("¥500.00", 500, "JPY"));
    Engine::Console::Capture capture;

    // The pound product must change nothing: code, rate and symbol stay those of the yen, and the
    // line logged again carries the ¥ that was kept. Yen prices are written with two decimals as
    // well.
    IAPUtils::TakeDeviceCurrency(Priced("£3.99", 3.99, "GBP"));

    EXPECT_EQ(IAPUtils::DeviceCurrencyCode(), "JPY");
    EXPECT_EQ(IAPUtils::GetLocalizedPriceString(100), "¥9,747.38");
    EXPECT_TRUE(capture.Contains("IAPManager: IAPUtils.DeviceCurrencySymbol = ¥"));
}

TEST_F(IAPUtilsTest, AProductWithoutAUsablePriceOrCurrencyIsSkipped) {
    Engine::Console::Capture capture;
    // NaN, infinity, a negative price and an empty currency code are each refused with one error
    // line. A refused product does not use up the first place, so the pound product after the loop
    // still sets the currency.
    for (const ProductMetadata& product : {Priced("€?", std::numeric_limits<double>::quiet_NaN(), "EUR"),
                                           Priced("€inf", std::numeric_limits<double>::infinity(), "EUR"),
                                           Priced("-€1.00", -1, "EUR"), Priced("€1.00", 1, "")})
        IAPUtils::TakeDeviceCurrency(product);

    EXPECT_FALSE(IAPUtils::HasInited());
    EXPECT_EQ(IAPUtils::GetLocalizedPriceString(1), "US$1.00");
    EXPECT_EQ(capture.Messages(Engine::LogType::Error).size(), 4u);

    IAPUtils::TakeDeviceCurrency(Priced("£3.99", 3.99, "GBP"));
    EXPECT_EQ(IAPUtils::DeviceCurrencySymbol(), "£");
}

TEST_F(IAPUtilsTest, PricesAreRoundedToCentsWithThousandsSeparators) {
    struct Case {
        double usd;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties and show rounding to the even
    // cent: 0.12 and 0.38. 999.995 carries into a new thousands group, and a minus sign stands
    // behind the symbol.
    for (const Case c :
         {Case{0, "US$0.00"}, Case{0.125, "US$0.12"}, Case{0.375, "US$0.38"}, Case{999.995, "US$1,000.00"},
          Case{100, "US$100.00"}, Case{1234567.891, "US$1,234,567.89"}, Case{-1234.5, "US$-1,234.50"}})
        EXPECT_EQ(IAPUtils::GetLocalizedPriceString(c.usd), c.text) << c.usd;
}

TEST_F(IAPUtilsTest, TheRateTableHoldsItsSixtyNineRows) {
    const auto& table = IAPUtils::ExchangeRateTable();
    EXPECT_EQ(table.size(), 69u);
    EXPECT_EQ(table.at("USD"), 1);
    EXPECT_EQ(table.at("SKK"), 22.583208396);
    EXPECT_EQ(table.at("IDR"), 10505.397301349);
    EXPECT_EQ(table.at("IQD"), 1190.4994);
    EXPECT_EQ(table.at("MOP"), 8.05);
    // These currencies gave way to the euro, yet their rows have to stay. ARS has to be absent,
    // because the test of a currency outside the table relies on it.
    for (const char* replaced : {"CYP", "EEK", "LTL", "LVL", "MTL", "SIT", "SKK"})
        EXPECT_TRUE(table.contains(replaced));
    EXPECT_FALSE(table.contains("ARS"));
}

}  // namespace
