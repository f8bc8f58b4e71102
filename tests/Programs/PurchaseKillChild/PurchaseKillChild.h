#pragma once
// What the purchase kill proof (tests/SDK/PurchaseKillProofTest) and its
// child process (PurchaseKillChild.cpp) agree on: the backend's secret, the
// products the child buys and their prices, the store's file in the child's
// data folder, and the lines the child prints.
//
//   purchase_kill_child <data folder> <host url> <mode> [<step>] [<option>...]
//
// Modes:
//   buy <step>|end          buys the product, then recovers; SIGKILL at <step>
//   buy-other <step>|end    the same with the non-consumable (OtherProductId)
//   buy-twice <step>|end    asks for the product twice at once, then as buy
//   buy-restore <step>|end  buys the non-consumable and restores purchases as
//                           soon as its verify is sent, then as buy
//   buy-again               buys the product again, then recovers
//   restore                 restores purchases, then recovers
//   recover [<step>]        recovers until the journal holds no receipt
//   report                  prints what the journal and the save hold
// A <step> is a step's name (Steps below), "#<n>" (the n-th step the run
// reports, whichever that is) or "commit#<n>" (inside the n-th commit of the
// journal, once its rows are written and before its COMMIT). A buy whose kill
// never comes exits with 3.
// Options: "off-sale" (the product is off sale for the whole run),
// "off-sale-at-verify" (it goes off sale once its verify is answered).
//
// Output lines: "step <name>" for each purchase step the flow reports (the
// kill comes right after the line of its step), "bought <success> <reason>"
// when a purchase answers, "restored <store ids>" when a restore answers,
// "recovered <success> <reason>" for each recovery answer, "journal <entries>
// [<store id>:<status>:<receipt|no-receipt>[:pending]@<payment id> ...]" when
// the flow has settled, "revenue <count> <cents>" (report), and "done" before
// a clean exit.
#include <string>
#include <utility>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/PurchaseStep.h"

namespace PurchaseKill {

inline const std::string Secret = "purchase-kill-secret";
inline const std::string DeviceId = "purchase-kill-device";
// The products, as the store sells them and the backend prices them: a
// consumable and a non-consumable (the same local price).
inline const std::string ProductId = "com.olvarin.tile.game.shop.coins_large";
inline const std::string PriceUs = "4.99";
inline constexpr unsigned PriceUsCents = 499;
inline constexpr double LocalPrice = 4.49;
inline const std::string Currency = "EUR";
inline const std::string PriceText = "4,49 €";
inline const std::string OtherProductId = "com.olvarin.tile.game.shop.no_ads";
inline const std::string OtherPriceUs = "2.99";
inline constexpr unsigned OtherPriceUsCents = 299;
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
