#pragma once
// The backend and experiment services the devhost emulates, with their
// in-memory state: accounts, payments, analytics events and experiment calls.
//
// Install registers every RPC on a host (backend calls under the "backend"
// secret, experiment calls under "experiment") and the state sections
// "accounts", "payments", "events" and "experiment" of GET /__state and of
// the control endpoint's reset, and the control command
// {"expireToken": "<access token>"}: that live token then expires (answered
// as AuthInvalidToken), so a client meets a token that ran out.
//
// Thread safety: the services lock their own state; the backend must outlive
// the hosts it is installed on.
#include <map>
#include <string>

#include "tools/devhost/AccountBook.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/EventInbox.h"
#include "tools/devhost/ExperimentService.h"
#include "tools/devhost/PaymentLedger.h"

namespace DevHostTool {

class EmulatedBackend {
public:
    // Product id -> US-dollar price text, what the payment service sells.
    explicit EmulatedBackend(std::map<std::string, std::string> catalogue);

    void Install(DevHost& host);

private:
    AccountBook _accounts;
    PaymentLedger _payments;
    EventInbox _events;
    ExperimentService _experiment;
};

}  // namespace DevHostTool
