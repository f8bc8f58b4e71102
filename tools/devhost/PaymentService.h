#pragma once
// The emulated payment service: prepare, verify, fulfil, check and the list
// of unfulfilled payments, over a PaymentLedger (which says what is refused
// and why). Payments belong to the caller's player, 0 when the caller is
// unknown.
//
// The control command {"verifyAnswers": [<answer>, ...]} scripts the next
// verify calls, one answer each (PaymentVerifyAnswer); it replaces the answers
// still left, and [] clears them. The reset command clears them too.
#include "tools/devhost/AccountBook.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/PaymentLedger.h"

namespace DevHostTool {

// Registers the service's RPCs and its control command; `accounts` and `ledger` must outlive the host.
void AddPaymentService(DevHost& host, const AccountBook& accounts, PaymentLedger& ledger);

}  // namespace DevHostTool
