#pragma once
// Shared by the purchase journal tests: the preferences store on a file of
// its own, a fresh event bus and the build's text password for every test,
// and Restart() standing for a new process (only what was committed
// survives).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "tests/Support/ScratchDir.h"

namespace PurchaseTesting {

namespace IAP = DadodeZOZ::InAppPurchasing;
using IAP::JournalCommit;
using IAP::PaymentStatus;
using IAP::UnfulfilledPayment;
using IAP::UnfulfilledPayments;
using Cipher = DadodeZOZ::Save::AesGcmCipher;

inline const std::string JournalKey(UnfulfilledPayments::prefsKey);
inline const std::string AsideKey(UnfulfilledPayments::unreadableKey);

class PurchaseJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Engine::Prefs::Open(PrefsFile());
    }
    void TearDown() override { Reset(); }

    static void Reset() {
        Engine::Prefs::ResetForTests();
        Cipher::ResetForTests();
        DadodeZOZ::Core::EventBus::ResetForTests();
    }

    std::filesystem::path PrefsFile() const { return folder / "prefs.db"; }

    // A new process: memory goes, the store is read again, the journal loads.
    void Restart() {
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
        journal = std::make_unique<UnfulfilledPayments>();
        journal->Load();
    }

    // The plain JSON text stored now.
    static std::string StoredText() { return Cipher::DecryptString(Engine::Prefs::GetString(JournalKey)); }

    // A purchase charged by the store and recorded up to BEFORE_VERIFIED.
    void ChargedPurchase(const std::string& storeId, const std::string& transactionId = "GPA.1") {
        ASSERT_EQ(journal->Prepared(storeId, "pay-" + storeId, "game." + storeId, "user-data-" + storeId),
                  JournalCommit::Committed);
        ASSERT_EQ(journal->MarkBeforeVerified(storeId, transactionId, "receipt-" + transactionId),
                  JournalCommit::Committed);
    }

    TestSupport::ScratchDir folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::unique_ptr<UnfulfilledPayments> journal = std::make_unique<UnfulfilledPayments>();
};

}  // namespace PurchaseTesting
