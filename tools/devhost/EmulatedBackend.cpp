/*
 * Connects the emulated services to a host. The account, payment and event calls share one account
 * book, so a token expired through the control command is expired for all three. The callbacks
 * point into this object, so it must stay at its address while the host can call them.
 */
#include "tools/devhost/EmulatedBackend.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tools/devhost/AccountService.h"
#include "tools/devhost/EventIngestService.h"
#include "tools/devhost/PaymentService.h"

namespace DevHostTool {

EmulatedBackend::EmulatedBackend(std::map<std::string, std::string> catalogue) : _payments(std::move(catalogue)) {}

void EmulatedBackend::Install(DevHost& host) {
    AddAccountService(host, _accounts);
    AddPaymentService(host, _accounts, _payments);
    AddEventIngestService(host, _accounts, _events);
    _experiment.AddTo(host);
    // The handler checks the value and returns the change as an action, so a bad value throws
    // before any account is touched.
    host.AddControlCommand("expireToken", [this](const nlohmann::json& value) -> std::function<void()> {
        if (!value.is_string()) throw std::invalid_argument("\"expireToken\" must be an access token");
        const std::string token = value.get<std::string>();
        if (!_accounts.IsLive(token)) throw std::invalid_argument("\"expireToken\": no live access token");
        // The token is captured by copy, as the action runs after this handler's locals are gone.
        return [this, token] { _accounts.ExpireToken(token); };
    });
    host.AddStateSection(
        "accounts", [this] { return _accounts.Snapshot(); }, [this] { _accounts.Reset(); });
    host.AddStateSection(
        "payments", [this] { return _payments.Snapshot(); }, [this] { _payments.Reset(); });
    host.AddStateSection(
        "events", [this] { return _events.Snapshot(); }, [this] { _events.Reset(); });
    host.AddStateSection(
        "experiment", [this] { return _experiment.Snapshot(); }, [this] { _experiment.Reset(); });
}

}  // namespace DevHostTool
