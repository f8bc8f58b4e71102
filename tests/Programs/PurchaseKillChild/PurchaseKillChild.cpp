// The process of the purchase kill proof (tests/SDK/PurchaseKillProofTest):
// the SDK launched as the boot launches it (storage, network, account with
// its automatic login, the purchase module) against the development host, the
// store stand-in on a file of the data folder, and one product bought,
// recovered or reported (see PurchaseKillChild.h for the modes and lines).
//
// The kill is the process's own: the purchase service reports each step once
// its state is durable, and the child raises SIGKILL right there, so every
// run stops at exactly the step it was asked to.
//
// It runs on the tests' clock, held and moved by its frames (frames of no
// time while a request is on the wire), and never sleeps: the time before a
// kill is spent working.
#include "tests/Programs/PurchaseKillChild/PurchaseKillChild.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Loop/RealTime.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/AccountModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPImpl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/IAPModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "Vendors/Store/StoreClient.h"
#include "tests/Support/FrameLoop.h"

namespace {

namespace Core = DadodeZOZ::Core;
namespace IAPNs = DadodeZOZ::InAppPurchasing;
using IAPNs::FailureReason;
using IAPNs::PurchaseStep;
template <class... Args>
void Say(const char* format, Args... args) {
    std::printf(format, args...);
    std::printf("\n");
    std::fflush(stdout);
}

TestSupport::FrameLoop frames;

// Frames until `done` holds; false, with what it waited for said, when the
// frame limit passed first.
bool RunUntil(const char* what, const std::function<bool()>& done) {
    const ::testing::AssertionResult reached = frames.Until(what, done);
    if (!reached) Say("%s", reached.message());
    return static_cast<bool>(reached);
}

// The SDK configuration asset, pointing every service at the host.
void Configure(const std::filesystem::path& data, const std::string& host) {
    const std::filesystem::path resources = data / "resources";
    std::filesystem::create_directories(resources);
    const nlohmann::json asset = {{"version", 0},
                                  {"AppId", "purchase-kill"},
                                  {"Server_Secret_Release", PurchaseKill::Secret},
                                  {"Passport_Server_URL_Release", host},
                                  {"API_Server_URL_Release", host},
                                  {"Config_Server_URL_Release", host},
                                  {"Report_Server_URL_Release", host}};
    std::ofstream(resources / "SDKConfiguration.json", std::ios::trunc) << asset.dump();
    Engine::Resources::SetRoot(resources);
}

// What the store sells; the consumable on sale or not.
std::vector<Vendors::Store::Listing> Catalog(bool productOnSale) {
    Vendors::Store::Listing coins;
    coins.id = PurchaseKill::ProductId;
    coins.title = "A heap of coins";
    coins.price = PurchaseKill::LocalPrice;
    coins.currency = PurchaseKill::Currency;
    coins.priceText = PurchaseKill::PriceText;
    coins.available = productOnSale;
    Vendors::Store::Listing noAds = coins;
    noAds.id = PurchaseKill::OtherProductId;
    noAds.type = Vendors::Store::ProductType::NonConsumable;
    noAds.title = "No more ads";
    noAds.available = true;
    return {coins, noAds};
}

// The store as a device has it: its own file, answers at once (the proof
// runs many purchases, and a restore answers while a verify is held at the
// host, when no frame moves the clock).
void SetUpStore(const std::filesystem::path& data, bool productOnSale) {
    auto& store = Vendors::Store::StoreClient::Shared();
    store.ResetForTests({.file = data / PurchaseKill::StoreFile, .storeName = "GooglePlay"});
    store.SetCatalog(Catalog(productOnSale));
    store.Scripted().SetDelay(std::chrono::milliseconds(0));
}

// The launch: storage, network, account (which logs in by itself) and the
// purchase module, whose login-finish step installs the purchase service.
void Launch(bool withServices) {
    Core::Singleton<Core::SDK>::Instance();
    RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    Core::SDK::Env().SetDeviceId(PurchaseKill::DeviceId);
    Core::SDK::Install<DadodeZOZ::Save::StorageModule>();
    if (withServices) {
        Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
        Core::SDK::Install<DadodeZOZ::Account::AccountModule>();
        Core::SDK::Install<IAPNs::IAPModule>();
    }
    auto launch = Core::Singleton<Core::SDK>::Instance().OnGameLaunch();
    if (launch.IsFaulted()) std::rethrow_exception(launch.Exception());
    Core::SDKUtil::MainThreadTask::EnsureRegistered("PurchaseKillChild");
    auto storage = Core::Singleton<Core::SDK>::Instance().Resolve<DadodeZOZ::Save::Storage>();
    if (!storage->IsInitialized()) storage->InitializeStorage({}, true);
}

std::shared_ptr<DadodeZOZ::Save::StorageCommon> Common() {
    return Core::Singleton<Core::SDK>::Instance()
        .Resolve<DadodeZOZ::Save::Storage>()
        ->Get<DadodeZOZ::Save::StorageCommon>();
}

std::shared_ptr<IAPNs::IAPImpl> Service() {
    return std::dynamic_pointer_cast<IAPNs::IAPImpl>(Core::SDK::Of<IAPNs::IAP>::Instance());
}

// One answer of a purchase or a recovery.
struct Answer {
    bool arrived = false;
    bool success = false;
    FailureReason reason = FailureReason::Unknown;
};

IAPNs::PurchaseResult Into(Answer& answer) {
    return
        [&answer](bool success, const std::string&, const std::optional<IAPNs::StoreProduct>&, FailureReason reason) {
            answer = {true, success, reason};
        };
}

// The journal as it stands: its entries' statuses and payments, never their
// receipts.
void SayJournal(const IAPNs::UnfulfilledPayments& journal) {
    std::string entries;
    for (const auto& [id, entry] : journal.Entries()) {
        entries += " " + id + ":" + std::to_string(static_cast<int>(entry->Status)) +
                   (entry->Receipt.empty() ? ":no-receipt" : ":receipt") + (entry->pending ? ":pending" : "") + "@" +
                   entry->PaymentId;
    }
    Say("journal %zu%s", journal.Count(), entries.c_str());
}

// Restores purchases; says what the restore answered once it has.
void Restore(IAPNs::IAPImpl& service, bool* answered) {
    service.RestorePurchases([answered](const std::vector<std::string>& ids) {
        std::string list;
        for (const auto& id : ids) list += " " + id;
        Say("restored%s", list.c_str());
        if (answered) *answered = true;
    });
}

// Completes what the journal holds, the way the game logic does once it is
// told of pending purchases; a receipt-less entry waits for its store
// purchase and is left. Answers whether nothing with a receipt is left.
bool Recover(IAPNs::IAPImpl& service) {
    const auto settled = [&] {
        for (const auto& [id, entry] : service.Journal().Entries())
            if (!entry->Receipt.empty()) return false;
        return !service.IsPurchaseInProgress();
    };
    for (int round = 0; round < 20; ++round) {
        // What the store delivers at its initialisation (and an orphan's
        // prepare) lands first; a settled journal must stay settled.
        frames.For(0.4);
        if (settled()) return true;
        if (service.IsPurchaseInProgress()) continue;
        Answer answer;
        service.VerifyUnfulfilledPayment(Into(answer), "");
        if (!RunUntil("the recovery's answer", [&] { return answer.arrived; })) return false;
        Say("recovered %d %d", answer.success, static_cast<int>(answer.reason));
    }
    return settled();
}

std::optional<PurchaseStep> StepNamed(const std::string& name) {
    for (const auto& [step, stepName] : PurchaseKill::Steps)
        if (name == stepName) return step;
    return std::nullopt;
}

const char* NameOf(PurchaseStep step) {
    for (const auto& [candidate, name] : PurchaseKill::Steps)
        if (candidate == step) return name;
    return "?";
}

// How a run is to be killed: at a step by name, at the n-th step it
// reports, inside the n-th commit of the journal, or not at all.
struct Kill {
    std::optional<PurchaseStep> atStep;
    int atStepCount = 0;
    int atJournalCommit = 0;
    bool Planned() const { return atStep || atStepCount > 0 || atJournalCommit > 0; }
};

std::optional<Kill> KillNamed(const std::string& name) {
    Kill kill;
    if (name.empty() || name == "end") return kill;
    if (name.starts_with("commit#"))
        kill.atJournalCommit = std::atoi(name.c_str() + 7);
    else if (name.starts_with("#"))
        kill.atStepCount = std::atoi(name.c_str() + 1);
    else
        kill.atStep = StepNamed(name);
    if (!kill.Planned()) return std::nullopt;
    return kill;
}

int Run(const std::filesystem::path& data, const std::string& host, const std::string& mode,
        const std::string& stepName, const std::vector<std::string>& options) {
    const auto has = [&](const char* option) {
        return std::find(options.begin(), options.end(), option) != options.end();
    };
    Engine::RealTime::Hold();
    Engine::ApplicationInfo info;
    info.PersistentDataPath = data.string();
    info.IsBatchMode = true;
    Engine::Application::Create(info);
    Configure(data, host);
    Engine::Prefs::Open((data / "prefs.db").string());
    SetUpStore(data, !has("off-sale"));

    if (mode == "report") {
        Launch(false);
        IAPNs::UnfulfilledPayments journal;
        journal.Load();
        SayJournal(journal);
        Say("revenue %u %llu", Common()->RevenueCount(), static_cast<unsigned long long>(Common()->RevenueUSDCents()));
        Say("done");
        return 0;
    }

    const std::optional<Kill> kill = KillNamed(stepName);
    if (!kill) {
        Say("no step named %s", stepName.c_str());
        return 2;
    }
    const bool offSaleAtVerify = has("off-sale-at-verify");
    std::shared_ptr<IAPNs::IAPImpl> service;
    bool restoreAtVerify = mode == "buy-restore";
    IAPNs::IAPImpl::SetStepObserver([&, count = 0](PurchaseStep step) mutable {
        Say("step %s", NameOf(step));
        if ((kill->atStep && step == *kill->atStep) || ++count == kill->atStepCount) ::raise(SIGKILL);
        if (step == PurchaseStep::VerifySent && std::exchange(restoreAtVerify, false)) Restore(*service, nullptr);
        if (step == PurchaseStep::VerifyAnswered && offSaleAtVerify)
            Vendors::Store::StoreClient::Shared().SetCatalog(Catalog(false));
    });
    if (kill->atJournalCommit > 0)
        Engine::Prefs::SetBeforeCommitForTests([n = kill->atJournalCommit, count = 0](const auto& keys) mutable {
            const std::string journal(IAPNs::UnfulfilledPayments::prefsKey);
            if (std::find(keys.begin(), keys.end(), journal) != keys.end() && ++count == n) ::raise(SIGKILL);
        });

    Launch(true);
    if (!RunUntil("the purchase service (the login's finish step)", [] { return Core::SDK::Of<IAPNs::IAP>::CanGet(); }))
        return 1;
    service = Service();
    service->Init({PurchaseKill::ProductId}, {PurchaseKill::OtherProductId}, {}, {}, {});
    if (!RunUntil("the store's initialisation", [&] { return service->IsInitialized(); })) return 1;

    if (mode == "restore") {
        bool restored = false;
        Restore(*service, &restored);
        if (!RunUntil("the restore's answer", [&] { return restored; })) return 1;
    } else if (mode != "recover") {
        const std::string& product =
            mode == "buy-other" || mode == "buy-restore" ? PurchaseKill::OtherProductId : PurchaseKill::ProductId;
        // buy-twice: a second tap before the first purchase got anywhere.
        std::vector<Answer> bought(mode == "buy-twice" ? 2 : 1);
        for (Answer& answer : bought) service->PurchaseProduct(product, Into(answer), "", "kill proof");
        const auto allArrived = [&] {
            return std::all_of(bought.begin(), bought.end(), [](const Answer& answer) { return answer.arrived; });
        };
        if (!RunUntil("the purchase's answer", allArrived)) return 1;
        for (const Answer& answer : bought) Say("bought %d %d", answer.success, static_cast<int>(answer.reason));
    }
    const bool settled = Recover(*service);
    SayJournal(service->Journal());
    if (!settled) return 1;
    // A purchase's kill must come: the step named belongs to its flow.
    if (mode.starts_with("buy") && kill->Planned()) {
        Say("the flow ended before step %s", stepName.c_str());
        return 3;
    }
    Say("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 3 ? argv[3] : "";
    const bool takesStep = mode == "buy" || mode == "buy-other" || mode == "buy-twice" || mode == "buy-restore";
    const bool known =
        (takesStep && argc >= 5) || mode == "recover" || mode == "buy-again" || mode == "restore" || mode == "report";
    if (!known) {
        std::fprintf(stderr,
                     "usage: %s <data folder> <host url> buy|buy-other|buy-twice|buy-restore <step>|end | buy-again | "
                     "restore | recover [<step>] | report [<option>...]\n",
                     argv[0]);
        return 2;
    }
    // The step, when the mode takes one (recover's is optional), then the options.
    int next = 4;
    std::string step;
    const bool optionAt4 = argc > 4 && std::string(argv[4]).starts_with("off-sale");
    if (takesStep || (mode == "recover" && argc > 4 && !optionAt4)) step = argv[next++];
    return Run(argv[1], argv[2], mode, step, std::vector<std::string>(argv + next, argv + argc));
}
