// The experiment store's local database: defaults, server values, reads,
// exposure, the reset on tampering, and what never resets.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

#include "Engine/Scene/GameObject.h"
#include "VizaZizizuTestSupport.h"

using namespace VizaZizizuTesting;

namespace {

// Checks what the local database keeps, overrides and discards: values are written through
// Initialized, ProcessServerConfig and SetTopicExposureTimeMs and read back through the store's
// getters. Several tests also reach the same file from outside, with RawText, a second SQLite
// connection or the sqlite3 command line, to see the stored form or to alter it. Restart followed
// by Initialized stands for a later launch on the same data. A read can itself change the
// database, since one that finds a tampered value resets everything to the defaults, so the order
// of the reads in these tests matters.
int OpenDescriptorsOf(const std::filesystem::path& file) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        std::error_code error;
        // The link's target is compared with the path as text, so the path has to be in the
        // resolved form the system reports. A descriptor that closes during the walk gives an
        // empty path and is not counted.
        if (std::filesystem::read_symlink(entry.path(), error) == file) ++count;
    }
    return count;
}

// Runs the sqlite3 command line on the store's file.
int Sqlite3(const std::filesystem::path& file, const std::string& sql) {
    // The shell sees the path in single quotes and the SQL in double quotes, so the SQL may use
    // single quotes freely but no double quotes, dollar signs or backticks.
    const std::string command = "sqlite3 '" + file.string() + "' \"" + sql + "\" >/dev/null 2>&1";
    // Gives 0 only when the shell found the tool and the statement succeeded. The output is
    // discarded, so callers must check this result.
    return std::system(command.c_str());
}

}  // namespace

TEST_F(StoreTest, ServerValuesOverrideTheDefaultAndAServerTopicWithoutValuesFallsBackToIt) {
    VZ::VizaZizizu& store = Initialized();
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 5), 100);

    // Type 3 goes with the whole-number price in these tests; the server's 80 now hides the
    // default 100.
    store.ProcessServerConfig(
        Config({{"params", {{"shop", {{"schema", {{"price", 3}}}, {"values", {{"price", 80}}}}}}}}));
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 5), 80);

    // The topic arrives again without values, which takes the earlier 80 away. The read gives the
    // default 100 and not the caller's 5, which is left for a parameter the store does not know.
    store.ProcessServerConfig(Config({{"params", {{"shop", {{"schema", {{"price", 3}}}}}}}}));
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 5), 100);

    EXPECT_EQ(store.GetParamValue<int>("shop", "missing", 5), 5);
    EXPECT_EQ(store.GetParamValue<int>("shop", "title", 5), 5) << "a text does not read as a number";
    EXPECT_TRUE(console.Contains("VizaZizizu: Failed to deserialize param shop.title: ", Engine::LogType::Error));
}

TEST_F(StoreTest, AStringIsStoredEncipheredAsItsJsonFormAndReadBackWithItsQuotes) {
    VZ::VizaZizizu& store = Initialized();
    // The JSON form keeps the quotes that mark a string, so "abc" has five characters here and
    // three when read as std::string.
    EXPECT_EQ(store.GetParamValueJson("shop", "title"), "\"abc\"");
    EXPECT_EQ(store.GetParamValue<std::string>("shop", "title", ""), "abc");

    const std::string stored = RawText("SELECT default_value FROM dm_param_table WHERE param_name = 'title'");
    EXPECT_EQ(stored.find("abc"), std::string::npos) << "enciphered";
    // Starts as true so that the call has to clear the flag itself for the check below to pass.
    bool tampered = true;
    EXPECT_EQ(store.DecryptStringSafe(stored, tampered), "\"abc\"");
    EXPECT_FALSE(tampered);
    EXPECT_TRUE(console.Contains("VizaZizizu: SQLite database initialized at " + DatabaseFile().string(),
                                 Engine::LogType::Log));
    EXPECT_TRUE(console.Contains("VizaZizizu: Data table rebuilt successfully", Engine::LogType::Log));
}

TEST_F(StoreTest, ALaterLaunchRefreshesDefaultsAndTypesButKeepsServerValuesAndExperiments) {
    VZ::VizaZizizu& store = Initialized();
    // Sends a value and an experiment but no schema, so the type in the table can only be the one
    // the defaults put there.
    store.ProcessServerConfig(
        Config({{"params",
                 {{"shop",
                   {{"values", {{"price", 80}}},
                    {"experiment", {{"topicId", "t-server"}, {"caseId", "c-server"}, {"enterTimeMs", 22}}}}}}}}));
    EXPECT_EQ(RawText("SELECT param_type FROM dm_param_table WHERE param_name = 'price'"), "3")
        << "a server value without a schema keeps the stored type";

    Restart();
    // The second launch brings other defaults, type 5 and price 120. The type must follow them
    // while the read still gives the server's 80, because the default and the server value are
    // kept in separate columns.
    VZ::DMGetParamsResponse defaults = ShopDefaults();
    (*(*defaults.params)["shop"]->schema)["price"] = 5;
    (*(*defaults.params)["shop"]->values)["price"] = 120;
    VZ::VizaZizizu& again = Initialized(defaults);
    EXPECT_EQ(again.GetParamValue<int>("shop", "price", 0), 80);
    EXPECT_EQ(RawText("SELECT param_type FROM dm_param_table WHERE param_name = 'price'"), "5");
    const auto experiments = again.BuildExperimentsForRequest();
    // Still one experiment: the defaults of the new launch neither add a second record for the
    // topic nor put c-1 back over c-server.
    ASSERT_EQ(experiments.size(), 1u);
    EXPECT_EQ(experiments.at("shop").caseId, "c-server");
    EXPECT_EQ(experiments.at("shop").enterTimeMs, 22);
}

TEST_F(StoreTest, ExposureIsSetOnceAndOnlyForATopicWithACase) {
    // One topic for each starting state: no exposure, an exposure of 0, one already set, no case
    // id, and below also a topic the store has never seen.
    VZ::VizaZizizu& store = Initialized(Config(
        {{"params",
          {{"a", {{"experiment", {{"topicId", "ta"}, {"caseId", "ca"}, {"enterTimeMs", 1}}}}},
           {"zero", {{"experiment", {{"topicId", "tz"}, {"caseId", "cz"}, {"enterTimeMs", 1}, {"exposureTimeMs", 0}}}}},
           {"seen", {{"experiment", {{"topicId", "ts"}, {"caseId", "cs"}, {"enterTimeMs", 1}, {"exposureTimeMs", 7}}}}},
           {"nocase", {{"experiment", {{"topicId", "tn"}, {"enterTimeMs", 1}}}}}}}}));
    // No exposure and 0 both count as not yet exposed and take 500. The 7 stays because the first
    // exposure is the one that counts, and without a case there is nothing to be exposed to.
    for (const char* topic : {"a", "zero", "seen", "nocase", "unknown"}) store.SetTopicExposureTimeMs(topic, 500);

    const auto experiments = store.BuildExperimentsForRequest();
    EXPECT_EQ(experiments.at("a").exposureTimeMs, 500);
    EXPECT_EQ(experiments.at("zero").exposureTimeMs, 500);
    EXPECT_EQ(experiments.at("seen").exposureTimeMs, 7);
    EXPECT_EQ(experiments.at("nocase").exposureTimeMs, std::nullopt);
    EXPECT_EQ(experiments.at("nocase").caseId, "") << "no case id stored reads as the empty text";
    EXPECT_EQ(experiments.at("nocase").topicId, "tn");

    // The server's null or 0 keeps the stored exposure; a positive one replaces it.
    store.ProcessServerConfig(Config(
        {{"params",
          {{"a", {{"experiment", {{"topicId", "ta"}, {"caseId", "ca2"}, {"enterTimeMs", 2}}}}},
           {"seen", {{"experiment", {{"topicId", "ts"}, {"caseId", "cs"}, {"enterTimeMs", 2}, {"exposureTimeMs", 0}}}}},
           {"zero",
            {{"experiment", {{"topicId", "tz"}, {"caseId", "cz"}, {"enterTimeMs", 2}, {"exposureTimeMs", 9}}}}}}}}));
    const auto after = store.BuildExperimentsForRequest();
    // The exposure outlives even a change of case from ca to ca2, since the server sent none of
    // its own.
    EXPECT_EQ(after.at("a").exposureTimeMs, 500);
    EXPECT_EQ(after.at("a").caseId, "ca2");
    EXPECT_EQ(after.at("seen").exposureTimeMs, 7);
    EXPECT_EQ(after.at("zero").exposureTimeMs, 9);
}

TEST_F(StoreTest, NamesHoldingQuotesAndSqlAreStoredAndReadBackIntact) {
    // Would end a quoted name and drop the table if names were pasted into the SQL text instead of
    // being bound.
    const std::string topic = "it's\"; DROP TABLE dm_param_table; --";
    // Pasted into a condition, this would read as p or a comparison that is true for every row,
    // and the read could return the value of the other parameter.
    const std::string param = "p' OR '1'='1";
    const std::string other = "p";  // must not match the injected condition
    VZ::VizaZizizu& store = Initialized(Config({{"params",
                                                 {{topic,
                                                   {{"schema", {{param, 1}, {other, 1}}},
                                                    {"values", {{param, "x'y"}, {other, "z"}}},
                                                    {"experiment", {{"caseId", "c'"}}}}}}}}));
    EXPECT_EQ(store.GetParamValue<std::string>(topic, param, ""), "x'y");
    EXPECT_EQ(store.GetParamValue<std::string>(topic, other, ""), "z");
    store.SetTopicExposureTimeMs(topic, 3);
    EXPECT_EQ(store.BuildExperimentsForRequest().at(topic).exposureTimeMs, 3);
    // Two rows show that the table still exists and that both names were stored as separate
    // parameters.
    EXPECT_EQ(RawText("SELECT count(*) FROM dm_param_table"), "2");
}

TEST_F(StoreTest, AnOldTableWithoutAPrimaryKeyIsRebuilt) {
    {
        // Scoped, so that this connection is closed before the store opens the file.
        SQLite::Database db(DatabaseFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE dm_param_table (topic_name TEXT, param_name TEXT, param_type INTEGER, "
            "default_value TEXT, new_value TEXT)");
        // The row is plain text and not ciphertext, so it would fail to decipher if the migration
        // carried it over.
        db.exec("INSERT INTO dm_param_table VALUES ('shop', 'price', 3, 'old', 'old')");
    }
    VZ::VizaZizizu& store = Initialized();
    EXPECT_TRUE(
        console.Contains("VizaZizizu: 检测到旧表 dm_param_table 缺少 PRIMARY KEY，执行 schema 迁移（DROP + 重建）",
                         Engine::LogType::Log));
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100);
    // The two rows are price and title from the defaults; the old row went with the dropped table.
    EXPECT_EQ(RawText("SELECT count(*) FROM dm_param_table"), "2");
}

TEST_F(StoreTest, ParseConfigJsonIgnoresDescriptionsAndRefusesWhatIsNoConfiguration) {
    const VZ::DMGetParamsResponse parsed =
        VZ::VizaZizizu::ParseConfigJson(R"({"descriptions": {"shop": "the shop"}, "params": {}})");
    ASSERT_TRUE(parsed.params);
    EXPECT_TRUE(parsed.params->empty());
    // An empty text counts as a configuration without parameters, unlike the malformed texts
    // below, which throw.
    EXPECT_TRUE(VZ::VizaZizizu::ParseConfigJson("").params->empty());
    // An array at the root and a number for params are valid JSON of the wrong shape; the last
    // text is no JSON at all. All of them must throw, so a caller cannot take them for an empty
    // configuration.
    for (const char* bad : {"[1]", "{\"params\": 3}", "{not json"}) {
        EXPECT_ANY_THROW(VZ::VizaZizizu::ParseConfigJson(bad)) << bad;
    }
    EXPECT_TRUE(console.Contains("VizaZizizu: Failed to parse config JSON: ", Engine::LogType::Error));

    // The object cloned from is a temporary that is gone after this line, so the copy has to
    // remain readable without it.
    const VZ::DMGetParamsResponse copy = ShopDefaults().Clone();
    EXPECT_EQ((*copy.params->at("shop")->values).at("title"), "abc");
}

// Takes the object from Store and not Initialized, so no database is open. The writes must not
// create one on the way either, which the check for the file at the end shows.
TEST_F(StoreTest, BeforeInitializeEveryReadIsNullAndEveryWriteDoesNothing) {
    VZ::VizaZizizu& store = Store();
    EXPECT_EQ(store.GetParamValueJson("shop", "price"), std::nullopt);
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 5), 5);
    store.SetTopicExposureTimeMs("shop", 1);
    store.ProcessServerConfig(ShopDefaults());
    EXPECT_TRUE(store.BuildExperimentsForRequest().empty());
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile()));
}

TEST_F(StoreTest, TheStoreIsOnePersistentObject) {
    VZ::VizaZizizu& store = Store();
    EXPECT_EQ(&VZ::VizaZizizu::Instance(), &store);
    EXPECT_EQ(store.gameObject().Name(), "[VizaZizizu]");
}

// Mended: a second Initialize closes the first connection instead of keeping it open.
TEST_F(StoreTest, ASecondInitializeKeepsOneConnection) {
    Initialized();
    Initialized();
    // Counts this process's open descriptors on the file; a first connection left open would make
    // it 2.
    EXPECT_EQ(OpenDescriptorsOf(DatabaseFile()), 1);
}

TEST_F(StoreTest, OneAlteredCharacterOfAStoredValueResetsTheDatabaseToTheDefaults) {
    VZ::VizaZizizu& store = Initialized();
    // A server value and an exposure are stored first, so that the reset has something to remove
    // besides the defaults.
    store.ProcessServerConfig(Config({{"params", {{"shop", {{"values", {{"price", 80}}}}}}}}));
    store.SetTopicExposureTimeMs("shop", 44);
    ASSERT_EQ(store.GetParamValue<int>("shop", "price", 0), 80);

    // One Base64 character in the middle of the blob changed: the tag no longer verifies.
    ASSERT_EQ(Sqlite3(DatabaseFile(),
                      "UPDATE dm_param_table SET new_value = substr(new_value, 1, 19) || "
                      "CASE substr(new_value, 20, 1) WHEN 'A' THEN 'B' ELSE 'A' END || substr(new_value, 21) "
                      "WHERE param_name = 'price'"),
              0);
    // The update swapped the 20th character and kept the length and the Base64 alphabet, so the
    // text still decodes and it is the tag that gives the change away. The read that finds it
    // returns null and resets the database, and the next one gives the default.
    EXPECT_EQ(store.GetParamValueJson("shop", "price"), std::nullopt);
    EXPECT_TRUE(
        console.Contains("VizaZizizu: Tampering or corruption detected! Dropping local database and rebuilding...",
                         Engine::LogType::Error));
    EXPECT_TRUE(console.Contains("VizaZizizu: Database completely reset to defaults after tamper detection.",
                                 Engine::LogType::Log));
    EXPECT_FALSE(console.Contains("VizaZizizu: Failed to reset DB: "));
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100) << "back to the default";
    EXPECT_EQ(RawText("SELECT new_value FROM dm_param_table WHERE param_name = 'price'"), "<null>");
    // The exposure of 44 is gone too: the reset covers the experiment table although only a
    // parameter was altered.
    EXPECT_EQ(store.BuildExperimentsForRequest().at("shop").exposureTimeMs, std::nullopt);
}

TEST_F(StoreTest, ValuesThatDoNotDecipherUnderTheKeyResetTheDatabase) {
    struct Case {
        const char* name;
        const char* newValue;
    };
    // The first value fails at the Base64 decoding. The second decodes to three bytes, fewer than
    // the 16 of an AES-GCM tag alone, so its length has to be checked before it is taken apart.
    for (const Case& c : {Case{"bad Base64", "!!not base64!!"}, Case{"too short", "AAAA"}}) {
        VZ::VizaZizizu& store = Initialized();
        // Stored anew in each round, because the reset of the round before removed the server
        // value and the altered text must replace a real one.
        store.ProcessServerConfig(Config({{"params", {{"shop", {{"values", {{"price", 80}}}}}}}}));
        {
            SQLite::Database db(DatabaseFile().string(), SQLite::OPEN_READWRITE);
            SQLite::Statement update(db, "UPDATE dm_param_table SET new_value = ? WHERE param_name = 'price'");
            update.bind(1, c.newValue);
            update.exec();
        }
        EXPECT_EQ(store.GetParamValueJson("shop", "price"), std::nullopt) << c.name;
        EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100) << c.name;
    }

    // Another key: the server values of the old key reset at the first read.
    VZ::VizaZizizu& store = Initialized();
    store.ProcessServerConfig(Config({{"params", {{"shop", {{"values", {{"price", 80}}}}}}}}));
    Restart();
    // The defaults are given again and are readable under the new key, but the stored 80 is still
    // sealed under the old one. The first read meets it, returns null and resets.
    VZ::VizaZizizu& rekeyed = Initialized(ShopDefaults(), "another-secret");
    EXPECT_EQ(rekeyed.GetParamValueJson("shop", "price"), std::nullopt);
    EXPECT_EQ(rekeyed.GetParamValue<int>("shop", "price", 0), 100);
}

TEST_F(StoreTest, ATamperedExperimentRecordEmptiesTheListAndResets) {
    VZ::VizaZizizu& store = Initialized();
    store.ProcessServerConfig(Config({{"params", {{"shop", {{"values", {{"price", 80}}}}}}}}));
    // Four more characters in front keep the Base64 decodable but shift the ciphertext by three
    // bytes, so the record no longer verifies.
    ASSERT_EQ(Sqlite3(DatabaseFile(), "UPDATE dm_experiment_table SET case_id = 'QUJD' || case_id"), 0);
    // One bad record empties the whole list, so a request is not sent with part of the
    // experiments.
    EXPECT_TRUE(store.BuildExperimentsForRequest().empty());
    EXPECT_TRUE(console.Contains("VizaZizizu: Tampering detected in experiment record loop.", Engine::LogType::Error));
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100);
    EXPECT_EQ(store.BuildExperimentsForRequest().at("shop").caseId, "c-1") << "the default experiment is back";
}

// Mended: a locked database is reported, never taken for tampering.
TEST_F(StoreTest, ALockedDatabaseIsReportedAndKeepsServerValuesAndExposure) {
    VZ::VizaZizizu& store = Initialized();
    store.ProcessServerConfig(Config({{"params", {{"shop", {{"values", {{"price", 80}}}}}}}}));
    store.SetTopicExposureTimeMs("shop", 44);
    {
        SQLite::Database other(DatabaseFile().string(), SQLite::OPEN_READWRITE);
        // An exclusive transaction on a second connection keeps the store from reading and writing
        // until the rollback.
        other.exec("BEGIN EXCLUSIVE");
        // Null here means that the read failed, as it does for tampering. The difference is that
        // nothing may be dropped, because the stored data is intact and readable again once the
        // lock is gone.
        EXPECT_EQ(store.GetParamValueJson("shop", "price"), std::nullopt);
        EXPECT_TRUE(store.BuildExperimentsForRequest().empty());
        store.SetTopicExposureTimeMs("shop", 99);
        // Neither this 70 nor the exposure 99 is kept for later: after the rollback the store
        // still holds 80 and 44.
        store.ProcessServerConfig(Config({{"params", {{"shop", {{"values", {{"price", 70}}}}}}}}));
        other.exec("ROLLBACK");
    }
    EXPECT_TRUE(console.Contains("VizaZizizu: Failed to get param value for shop.price: ", Engine::LogType::Error));
    EXPECT_TRUE(console.Contains("VizaZizizu: Failed to process server config to db: ", Engine::LogType::Error));
    EXPECT_FALSE(console.Contains("Tampering or corruption detected"));
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 80);
    EXPECT_EQ(store.BuildExperimentsForRequest().at("shop").exposureTimeMs, 44);
}

TEST_F(StoreTest, AFolderThatCannotHoldTheDatabaseLeavesTheStoreWithoutOne) {
    std::filesystem::create_directories(DatabaseFile());  // a folder where the file belongs
    VZ::VizaZizizu& store = Initialized();
    EXPECT_TRUE(console.Contains("VizaZizizu: Failed to initialize SQLite database: ", Engine::LogType::Error));
    // Gives the caller's 5 and not the default 100, because the defaults too are read from the
    // database.
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 5), 5);
    // The store counts as initialized even without a database, so callers cannot use this to learn
    // whether values are being stored.
    EXPECT_TRUE(store.IsInitialized());
}

TEST_F(StoreTest, TheStoredSequenceIsLoadedOnlyWhenItReadsAsANumber) {
    struct Case {
        const char* stored;
        std::uint64_t expected;
    };
    // 18446744073709551615 is the largest 64-bit unsigned value and must load exactly. -1 must not
    // wrap round to that same number, and 12x must give 0 rather than the 12 in front of the
    // letter.
    for (const Case& c : {Case{"41", 41}, Case{"18446744073709551615", 18446744073709551615ull}, Case{"abc", 0},
                          Case{"-1", 0}, Case{"", 0}, Case{"12x", 0}}) {
        Restart();
        // Written after Restart and before Initialized, so that the launch under test finds it.
        Engine::Prefs::SetString(VZ::VizaZizizu::DmSeqPrefKey, c.stored);
        EXPECT_EQ(Initialized().DmSeq(), c.expected) << c.stored;
    }
}
