// Dollar prices become whole cents exactly, cut toward zero at the cent.

#include <gtest/gtest.h>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/UsdPrice.h"

namespace {

namespace UsdPrice = DadodeZOZ::API::UsdPrice;

TEST(ProtocolUsdPrice, ReadsDecimalTextExactly) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"0.29", 29},  // through a double this would be 28
        {"0.57", 57},
        {"1.15", 115},
        {"4.35", 435},
        {"9.99", 999},
        {"19.99", 1999},
        {"100", 10000},
        {"0.295", 29},  // fractions of a cent are cut
        {"0.009", 0},
        {"-0.30", -30},
        {"-0.299", -29},
        {"+2", 200},
        {".5", 50},
        {"2.", 200},
        {"0005.10", 510},
        {"1.5e1", 1500},
        {"123E-2", 123},
        {"1e-9", 0},
        {"0e999999999", 0},
        {"92233720368547758.07", 9223372036854775807},
        {"-92233720368547758.08", INT64_MIN},
    };
    for (const auto& [text, cents] : cases) EXPECT_EQ(UsdPrice::ToCents(text), cents) << text;
}

TEST(ProtocolUsdPrice, RefusesWhatIsNoNumberOrDoesNotFit) {
    for (const char* text : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", "1,99", "$1", "1 ", " 1", "NaN", "Infinity",
                             "92233720368547758.08", "1e30"}) {
        EXPECT_FALSE(UsdPrice::ToCents(text).has_value()) << text;
    }
}

}  // namespace
