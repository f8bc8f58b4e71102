// The purchase journal: a save of 50 open entries (JSON text, encipherment,
// one durable commit) against one Prefs::Save of the same stored bytes; and a
// load of n stored entries (decipher, parse, read each entry; past the cap,
// keep the stored journal aside) against deciphering and parsing the same
// stored value alone, the least a load can do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/InAppPurchasing/UnfulfilledPayments.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace {

namespace IAP = DadodeZOZ::InAppPurchasing;
namespace fs = std::filesystem;

// A store file of its own for one benchmark, gone afterwards.
class BenchStore {
public:
    explicit BenchStore(const std::string& name)
        : _dir(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        fs::remove_all(_dir);
        Engine::Console::SetEcho(false);
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(_dir / "prefs.db");
    }
    ~BenchStore() {
        Engine::Prefs::ResetForTests();
        Engine::Console::SetEcho(true);
        fs::remove_all(_dir);
    }

private:
    fs::path _dir;
};

IAP::UnfulfilledPayments FiftyOpenEntries() {
    IAP::UnfulfilledPayments journal;
    for (int i = 0; i < 50; ++i) {
        const std::string id = "product." + std::to_string(i);
        (void)journal.Prepared(id, "pay-" + std::to_string(i), "game." + id, "{\"slot\":" + std::to_string(i) + "}");
        (void)journal.MarkBeforeVerified(id, "GPA." + std::to_string(i), std::string(1500, 'r'));
    }
    return journal;
}

void BM_JournalSaveOf50Entries(benchmark::State& state) {
    BenchStore store("bench-journal");
    IAP::UnfulfilledPayments journal = FiftyOpenEntries();
    for (auto _ : state)
        if (journal.Save() != IAP::JournalCommit::Committed) state.SkipWithError("commit failed");
}
BENCHMARK(BM_JournalSaveOf50Entries)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PrefsSaveOfTheSameBytes(benchmark::State& state) {
    BenchStore store("bench-journal-ref");
    IAP::UnfulfilledPayments journal = FiftyOpenEntries();
    // Two stored forms (fresh nonces) taken in turn, so every save has a
    // change to write.
    const std::string key(IAP::UnfulfilledPayments::prefsKey);
    std::string stored[2];
    for (std::string& form : stored) {
        (void)journal.Save();
        form = Engine::Prefs::GetString(key);
    }
    int turn = 0;
    for (auto _ : state) {
        Engine::Prefs::SetString(key, stored[turn ^= 1]);
        if (!Engine::Prefs::Save()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_PrefsSaveOfTheSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The stored value of `count` charged entries with receipts of 200 bytes.
std::string StoredJournalOf(std::int64_t count) {
    std::string text = "{";
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) text += ",";
        text += R"("product.)" + n + R"(":{"PaymentId":"pay-)" + n + R"(","ProductId":"game.product.)" + n +
                R"(","TransactionId":"GPA.)" + n + R"(","Status":1,"Receipt":")" + std::string(200, 'r') +
                R"(","UserData":"","pending":true})";
    }
    return DadodeZOZ::Save::AesGcmCipher::EncryptString(text + "}");
}

void BM_JournalLoad(benchmark::State& state) {
    BenchStore store("bench-journal-load");
    const std::string key(IAP::UnfulfilledPayments::prefsKey);
    const std::string stored = StoredJournalOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Prefs::SetString(key, stored);  // a load past the cap replaces it
        state.ResumeTiming();
        IAP::UnfulfilledPayments journal;
        journal.Load();
        benchmark::DoNotOptimize(journal.Count());
    }
}
BENCHMARK(BM_JournalLoad)->Arg(100)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecipherAndParseTheSameValue(benchmark::State& state) {
    const std::string stored = StoredJournalOf(state.range(0));
    for (auto _ : state) {
        const nlohmann::json parsed = nlohmann::json::parse(DadodeZOZ::Save::AesGcmCipher::DecryptString(stored));
        benchmark::DoNotOptimize(parsed.size());
    }
}
BENCHMARK(BM_DecipherAndParseTheSameValue)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
