#pragma once
// The emulated payment service: prepare, verify, fulfil, check and the list
// of unfulfilled payments, over a PaymentLedger (which says what is refused
// and why). Payments belong to the caller's player, 0 when the caller is
// unknown.
#include "tools/devhost/AccountBook.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/PaymentLedger.h"

namespace DevHostTool {

// Registers the service's RPCs; `accounts` and `ledger` must outlive the host.
void AddPaymentService(DevHost& host, const AccountBook& accounts, PaymentLedger& ledger);

}  // namespace DevHostTool
