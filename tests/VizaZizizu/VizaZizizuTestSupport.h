#pragma once
// Shared by the experiment store tests: a fresh engine whose persistent data
// folder is a scratch folder, a console capture, helpers to build
// configurations and read the raw database, and (for the service calls) the
// development host's experiment service on loopback; `frames` waits for
// their answers.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Net/Network.h"
#include "Engine/Prefs/Prefs.h"
#include "VizaZizizu/VizaZizizu.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/ScratchDir.h"

namespace VizaZizizuTesting {

namespace VZ = DadodeZOZ::VizaZizizu;

inline const std::string Secret = "experiment-test-secret";
inline const std::string AppId = "app-dm";

// A configuration from its JSON form.
inline VZ::DMGetParamsResponse Config(const nlohmann::json& json) { return json.get<VZ::DMGetParamsResponse>(); }

// The shop topic: price is a number, 100 by default.
inline VZ::DMGetParamsResponse ShopDefaults() {
    return Config({{"params",
                    {{"shop",
                      {{"schema", {{"price", 3}, {"title", 1}}},
                       {"values", {{"price", 100}, {"title", "abc"}}},
                       {"experiment", {{"topicId", "t-shop"}, {"caseId", "c-1"}, {"enterTimeMs", 11}}}}}}}});
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Console::SetEcho(false);
        Restart();
    }
    void TearDown() override {
        VZ::VizaZizizu::SetServiceUrlsForTests({}, {});
        VZ::VizaZizizu::SetRequestTimeoutForTests(0);
        Engine::Application::ResetForTests();
        Engine::Prefs::ResetForTests();
        Engine::Network::Reset();
        Engine::Console::SetEcho(true);
    }

    // A new launch on the same data folder: fresh scenes, the preferences
    // reloaded from their file, no store yet.
    void Restart() {
        Engine::ApplicationInfo info;
        info.PersistentDataPath = data.Path().string();
        Engine::Application::ResetForTests(info);
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(data.Path() / "prefs.db");
    }

    VZ::VizaZizizu& Store() { return VZ::VizaZizizu::Instance(); }
    VZ::VizaZizizu& Initialized(const VZ::DMGetParamsResponse& defaults = ShopDefaults(),
                                const std::string& key = Secret) {
        VZ::VizaZizizu& store = Store();
        store.Initialize(AppId, defaults, key);
        return store;
    }

    std::filesystem::path DatabaseFile() const { return data.Path() / VZ::VizaZizizu::DbFileName; }
    // One value of the raw database, through a connection of its own.
    std::string RawText(const std::string& sql) const {
        SQLite::Database db(DatabaseFile().string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, sql);
        if (!query.executeStep() || query.getColumn(0).isNull()) return "<null>";
        return query.getColumn(0).getString();
    }

    TestSupport::ScratchDir data{"vizazizizu"};
    Engine::Console::Capture console;
    TestSupport::FrameLoop frames{0.02f};
};

}  // namespace VizaZizizuTesting
