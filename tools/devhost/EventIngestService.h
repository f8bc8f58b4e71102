#pragma once
// The emulated event-ingestion service: analytics batches kept in an
// EventInbox and answered with the empty response.
#include "tools/devhost/AccountBook.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/EventInbox.h"

namespace DevHostTool {

// Registers the service's RPC; `accounts` and `inbox` must outlive the host.
void AddEventIngestService(DevHost& host, const AccountBook& accounts, EventInbox& inbox);

}  // namespace DevHostTool
