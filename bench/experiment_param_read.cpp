// Cost of VizaZizizu::GetParamValue<int> for a parameter the server delivered
// (one point query, Base64 decode, AES-GCM decipher, JSON parse), against the
// floor of a plain SQLite point query reading the same row's text from the
// same file.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "VizaZizizu/VizaZizizu.h"

namespace {

namespace VZ = DadodeZOZ::VizaZizizu;
namespace fs = std::filesystem;

// A store holding 50 topics of 20 parameters, every one delivered by the server.
struct Fixture {
    Fixture() : dir(fs::temp_directory_path() / ("bench-dm-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        Engine::Console::SetEcho(false);
        Engine::ApplicationInfo info;
        info.PersistentDataPath = dir.string();
        Engine::Application::ResetForTests(info);
        nlohmann::json params = nlohmann::json::object();
        for (int topic = 0; topic < 50; ++topic) {
            nlohmann::json schema = nlohmann::json::object(), values = nlohmann::json::object();
            for (int i = 0; i < 20; ++i) {
                schema["param" + std::to_string(i)] = 3;
                values["param" + std::to_string(i)] = topic * 100 + i;
            }
            params["topic" + std::to_string(topic)] = {{"schema", schema}, {"values", values}};
        }
        const auto config = nlohmann::json({{"params", params}}).get<VZ::DMGetParamsResponse>();
        store = &VZ::VizaZizizu::Instance();
        store->Initialize("bench", {}, "bench-secret");
        store->ProcessServerConfig(config);
    }
    ~Fixture() {
        Engine::Application::ResetForTests();
        Engine::Console::SetEcho(true);
        fs::remove_all(dir);
    }
    fs::path DatabaseFile() const { return dir / VZ::VizaZizizu::DbFileName; }

    fs::path dir;
    VZ::VizaZizizu* store = nullptr;
};

void BM_GetParamValue(benchmark::State& state) {
    Fixture fixture;
    int sum = 0;
    for (auto _ : state) sum += fixture.store->GetParamValue<int>("topic25", "param7", -1);
    benchmark::DoNotOptimize(sum);
    if (fixture.store->GetParamValue<int>("topic25", "param7", -1) != 2507) state.SkipWithError("wrong value");
}
BENCHMARK(BM_GetParamValue)->Unit(benchmark::kMicrosecond);

// The reference: the same row's stored text by a plain point query, the
// statement prepared per read as the store does.
void BM_PlainSqlitePointQuery(benchmark::State& state) {
    Fixture fixture;
    SQLite::Database db(fixture.DatabaseFile().string(), SQLite::OPEN_READONLY);
    std::size_t total = 0;
    for (auto _ : state) {
        SQLite::Statement query(db,
                                "SELECT new_value, default_value FROM dm_param_table "
                                "WHERE topic_name = ? AND param_name = ?");
        query.bind(1, std::string("topic25"));
        query.bind(2, std::string("param7"));
        if (query.executeStep()) total += query.getColumn(0).getString().size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_PlainSqlitePointQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
