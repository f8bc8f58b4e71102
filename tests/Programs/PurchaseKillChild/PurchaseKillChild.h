#pragma once
// What the purchase kill proof (tests/SDK/PurchaseKillProofTest) and its
// child process (PurchaseKillChild.cpp) agree on: the backend's secret, the
// product the child buys and its prices, the store's file in the child's data
// folder, and the lines the child prints.
//
//   purchase_kill_child <data folder> <host url> buy <step>|end   buys the product, then recovers; SIGKILL at <step>
//   purchase_kill_child <data folder> <host url> buy-twice <step>|end  asks for it twice at once, then as buy
//   purchase_kill_child <data folder> <host url> buy-again         buys it again, then recovers
//   purchase_kill_child <data folder> <host url> recover [<step>]  recovers until the journal is empty; SIGKILL at
//   <step> purchase_kill_child <data folder> <host url> report            prints what the save holds
//
// A <step> is a step's name (Steps below) or "#<n>", the n-th step the run
// reports, whichever that is. A buy whose step never comes exits with 3.
//
// Output lines: "step <name>" for each purchase step the flow reports (the
// kill comes right after the line of its step), "bought <success> <reason>"
// when a purchase answers, "recovered <success> <reason>" for each recovery
// answer, "journal <entries>" when the flow has settled, "revenue <count>
// <cents>" (report), and "done" before a clean exit.
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseStep.h"

namespace PurchaseKill {

inline const std::string Secret = "purchase-kill-secret";
inline const std::string DeviceId = "purchase-kill-device";
// One product, as the store sells it and the backend prices it.
inline const std::string ProductId = "com.olvarin.tile.game.shop.coins_large";
inline const std::string PriceUs = "4.99";
inline constexpr unsigned PriceUsCents = 499;
inline constexpr double LocalPrice = 4.49;
inline const std::string Currency = "EUR";
inline const std::string PriceText = "4,49 €";
// The store's file, under the data folder.
inline const std::string StoreFile = "store.json";

// The steps by the names the command line and the output use, in flow order.
using DadodeZOZ::InAppPurchasing::PurchaseStep;
inline constexpr std::pair<PurchaseStep, const char*> Steps[] = {
    {PurchaseStep::PrepareAnswered, "PrepareAnswered"},
    {PurchaseStep::StoreCharged, "StoreCharged"},
    {PurchaseStep::VerifySent, "VerifySent"},
    {PurchaseStep::VerifyAnswered, "VerifyAnswered"},
    {PurchaseStep::FulfilAnswered, "FulfilAnswered"},
    {PurchaseStep::Confirmed, "Confirmed"},
    {PurchaseStep::BeforeEntryRemoval, "BeforeEntryRemoval"},
};

}  // namespace PurchaseKill
