// Cost of Prefs::Save: one transaction with a durable commit, by the number
// of keys changed since the previous save; against the floor of a bare SQLite
// transaction writing the same rows into a file of the same layout and
// journal settings.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"

namespace {

void BM_PrefsSave(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps simultaneous runs apart, and the removal below clears what an earlier
    // process with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("bench-prefs-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Engine::Prefs::ResetForTests();
    Engine::Prefs::Open(dir / "prefs.db");

    const int changed = static_cast<int>(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < changed; ++i) keys.push_back("bench.key." + std::to_string(i));
    int generation = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new generation makes each value differ from the one saved before, so every timed Save
        // has all the keys to write.
        ++generation;
        for (int i = 0; i < changed; ++i) {
            // Even keys hold texts and odd keys integers, so the run with one key writes a single
            // text.
            if (i % 2)
                Engine::Prefs::SetInt(keys[i], generation);
            else
                Engine::Prefs::SetString(keys[i], "value " + std::to_string(generation));
        }
        state.ResumeTiming();
        if (!Engine::Prefs::Save()) state.SkipWithError("Save failed");
    }
    // The rate multiplies the keys by the iterations and divides by the measured time: 1,000 keys
    // at 5 ms a save give 200,000 keys/s.
    state.counters["keys/s"] =
        benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kIsIterationInvariantRate);

    Engine::Prefs::ResetForTests();
    fs::remove_all(dir);
}

// Real time is used because a durable commit mostly waits for the disk, which CPU time would not
// show.
BENCHMARK(BM_PrefsSave)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows (half integers, half texts, under the same keys) upserted in
// one transaction of a WAL database with synchronous=FULL, as the store keeps.
void BM_BareSqliteTransaction(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bench-prefs-bare-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The enclosing block closes the database before its directory is removed.
        SQLite::Database db((dir / "prefs.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        db.execAndGet("PRAGMA journal_mode=WAL");
        db.exec("PRAGMA synchronous=FULL");

        const int changed = static_cast<int>(state.range(0));
        // Only the even slots of texts are ever filled. Both vectors must outlive the statement's
        // use of them, because bindNoCopy stores pointers to their characters.
        std::vector<std::string> keys, texts(changed);
        for (int i = 0; i < changed; ++i) keys.push_back("bench.key." + std::to_string(i));
        int generation = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++generation;
            for (int i = 0; i < changed; i += 2) texts[i] = "value " + std::to_string(generation);
            state.ResumeTiming();
            // Rolls back on destruction unless commit was reached. Beginning the transaction and
            // preparing the statement are timed in each iteration.
            SQLite::Transaction transaction(db);
            SQLite::Statement upsert(db,
                                     "INSERT INTO prefs (key, type, value) VALUES (?, ?, ?) "
                                     "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
            for (int i = 0; i < changed; ++i) {
                upsert.bindNoCopy(1, keys[i]);
                if (i % 2) {
                    // In this table type 0 goes with an integer value and type 2 with a text.
                    upsert.bind(2, 0);
                    upsert.bind(3, generation);
                } else {
                    upsert.bind(2, 2);
                    upsert.bindNoCopy(3, texts[i]);
                }
                upsert.exec();
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so the next row's binds depend on this.
                upsert.reset();
            }
            transaction.commit();
        }
        state.counters["keys/s"] =
            benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kIsIterationInvariantRate);
    }
    fs::remove_all(dir);
}

BENCHMARK(BM_BareSqliteTransaction)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
