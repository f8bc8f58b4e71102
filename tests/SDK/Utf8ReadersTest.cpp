// How each reader of UTF-8 in the SDK takes a text that is not UTF-8: the
// save's JSON writer and the purchase journal's texts replace each maximal
// subpart of an ill-formed sequence (one U+FFFD for a cut character), and an
// attribution error is cut after 160 characters counted as the bytes that
// start one.
#include <gtest/gtest.h>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PaymentText.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Json/JsonWriter.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/AppsFlyerAPI.h"
#include "tests/Support/IllFormedUtf8Cases.h"

namespace {

using namespace DadodeZOZ;

TEST(Utf8Readers, TheSavesJsonReplacesEachMaximalSubpart) {
    for (const auto& c : TestSupport::kIllFormedUtf8) {
        std::string json;
        Save::JsonWriter(json).String(c.text);
        EXPECT_EQ(json, "\"" + c.perMaximalSubpart + "\"") << c.kind;
    }
}

TEST(Utf8Readers, PurchaseTextsReplaceEachMaximalSubpart) {
    for (const auto& c : TestSupport::kIllFormedUtf8) {
        EXPECT_EQ(InAppPurchasing::PaymentText::IsValidUtf8(c.text), c.text == c.perByte) << c.kind;
        EXPECT_EQ(InAppPurchasing::PaymentText::ValidUtf8(c.text), c.perMaximalSubpart) << c.kind;
    }
}

TEST(Utf8Readers, AnAttributionErrorIsCutAfter160CharactersCountedByTheirFirstBytes) {
    for (const auto& c : TestSupport::kIllFormedUtf8) {
        const std::string fits = std::string(160 - c.starts, 'x') + c.text;
        EXPECT_EQ(Tracking::AppsFlyerAPI::SummarizeError(fits), fits) << c.kind;
        EXPECT_EQ(Tracking::AppsFlyerAPI::SummarizeError(fits + "y"), fits + "...") << c.kind;
        EXPECT_EQ(Tracking::AppsFlyerAPI::SummarizeError(c.text + std::string(160, 'x')),
                  c.text + std::string(160 - c.starts, 'x') + "...")
            << c.kind;
    }
}

}  // namespace
