#pragma once
// The emulated account service: login, bind, delete and keep-alive over the
// players of an AccountBook.
//
// Refusals: InvalidArgument for a login or bind without a provider or an
// identifier; Unauthenticated for bind and delete when the caller is no known
// player (neither a token nor a device that logged in); FailedPrecondition for
// a deletion that is not confirmed; AccountNotFound when the player is gone.
#include "tools/devhost/AccountBook.h"
#include "tools/devhost/DevHost.h"

namespace DevHostTool {

// Registers the service's RPCs; `accounts` must outlive the host.
void AddAccountService(DevHost& host, AccountBook& accounts);

}  // namespace DevHostTool
