#include "tools/devhost/EmulatedBackend.h"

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
