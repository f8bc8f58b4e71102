// The experiment store against answers and stored files that are out of
// bounds: nothing of them is applied, nothing crashes, and a file that is no
// database is set aside rather than failing every launch.
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Core/File.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/KeyFromSecret.h"
#include "VizaZizizuTestSupport.h"
#include "tests/Support/LocalHttpServer.h"

using namespace VizaZizizuTesting;

namespace {

// Feeds the store hostile input from two sides, answers sent by a local HTTP server and database
// files prepared on disk, and checks that the defaults still stand afterwards. For an answer, the
// fixture's handler seals the JSON last given to Answer under the secret the store uses, so what
// is tested is the handling of the content and not the decryption. The test then starts a refresh,
// steps frames until a callback has run, and reads the store and the console. For a file, the
// database is written before Initialized, because that is where the store opens and repairs it.
constexpr const char* ParamsPath = "/v1/params/evaluate";

// Reserves the full size first, as the nesting case asks for 100,000 copies twice.
std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// `count` topics of one parameter each.
std::string Topics(std::size_t count) {
    // The comma goes before every entry but the first, so that the text stays valid JSON: two
    // topics give "t0":{...},"t1":{...}. With one parameter each, 1,001 topics hold 1,001
    // parameters, well under the 10,000 allowed, so only the topic limit can be what refuses them.
    std::string topics;
    for (std::size_t i = 0; i < count; ++i)
        topics += (i ? "," : "") + std::string("\"t") + std::to_string(i) + R"(":{"schema":{"p":3},"values":{"p":1}})";
    return R"({"params":{)" + topics + "}}";
}

// One topic of `count` parameters.
std::string Parameters(std::size_t count) {
    // All the parameters sit in a single topic, which keeps the topic count at 1 and leaves the
    // parameter limit as the one exceeded. They appear in the schema only, so the limit has to
    // count schema entries and not just values.
    std::string schema;
    for (std::size_t i = 0; i < count; ++i) schema += (i ? "," : "") + std::string("\"p") + std::to_string(i) + "\":3";
    return R"({"params":{"many":{"schema":{)" + schema + "}}}}";
}

// Lets a test choose the plain JSON of the next answer; the handler enciphers it at the moment a
// request arrives, so Answer has to be called before the refresh it is meant for.
class HostileInput : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        _server.Http.Post(ParamsPath, [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(_lock);
            // Sealed under the same secret as the store's, or the call would already fail at the
            // authentication tag and the bounds would go untested.
            const auto blob = DadodeZOZ::Save::AesGcmCipher::Encrypt(
                std::vector<std::uint8_t>(_answer.begin(), _answer.end()), DadodeZOZ::Save::KeyFromSecret(Secret));
            response.set_content(std::string(blob.begin(), blob.end()), "application/octet-stream");
        });
        // A 307 keeps the method and the body, so a client that followed it would post the sealed
        // body to the second path, where it is counted.
        _server.Http.Post("/v1/params/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/elsewhere", 307);
        });
        _server.Http.Post("/elsewhere", [this](const httplib::Request&, httplib::Response&) { ++_redirected; });
        _server.Start();
        VZ::VizaZizizu::SetServiceUrlsForTests(_server.Url(ParamsPath), _server.Url("/v1/dm/events"));
    }

    void Answer(std::string json) {
        std::lock_guard guard(_lock);
        _answer = std::move(json);
    }

    // Guards _answer, which the test thread writes and the server's handler reads.
    std::mutex _lock;
    std::string _answer;
    // Atomic because a handler counts it up while the test thread reads it.
    std::atomic<int> _redirected{0};
    // Declared last and so destroyed first, while the lock, the text and the counter its handlers
    // use still exist.
    TestSupport::LocalHttpServer _server;
};

TEST_F(HostileInput, AnAnswerOutOfBoundsReachesOnErrorAndChangesNothing) {
    struct Case {
        std::string name;
        std::string json;
        std::string message;  // a part of it
    };
    // Each case is refused for a reason of its own: depth, topic count, parameter count, and two
    // numbers that are valid JSON but too large for the integer they are meant to become. The
    // entry time comes with the case id c-srv, so an experiment applied in part would show in the
    // check for c-1 below.
    const std::vector<Case> cases = {
        {"values nesting 100,000 arrays deep",
         R"({"params":{"shop":{"values":{"price":)" + Repeat("[", 100000) + Repeat("]", 100000) + "}}}}",
         "JSON text nests deeper than 256 levels."},
        {"1,001 topics", Topics(1001), "the answer holds 1001 topics, more than the 1000 allowed"},
        {"10,001 parameters", Parameters(10001), "the answer holds 10001 parameters, more than the 10000 allowed"},
        {"an entry time of 1e300",
         R"({"params":{"shop":{"experiment":{"topicId":"t","caseId":"c-srv","enterTimeMs":1e300}}}})",
         "the number 1e+300 is out of range"},
        {"a parameter type of -1e300", R"({"params":{"shop":{"schema":{"price":-1e300},"values":{"price":1}}}})",
         "the number -1e+300 is out of range"},
    };
    // One store serves all the cases, so a trace left by one answer would also fail the checks of
    // the cases after it.
    VZ::VizaZizizu& store = Initialized();
    for (const Case& c : cases) {
        Answer(c.json);
        // Cleared for each case, or the error line of an earlier one would satisfy the check
        // below.
        console.Clear();
        int successes = 0, errors = 0;
        std::string message;
        store.RefreshFromServer(
            "p1", "d1", {}, [&] { ++successes; },
            [&](const std::string& text) {
                ++errors;
                message = text;
            });
        // Either callback ends the wait, so an answer wrongly accepted shows up as a wrong error
        // count and not as a wait that runs out.
        ASSERT_TRUE(frames.Until("the call's answer", [&] { return successes + errors > 0; })) << c.name;
        EXPECT_EQ(errors, 1) << c.name;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        EXPECT_TRUE(console.Contains("VizaZizizu RefreshFromServer process response error: ", Engine::LogType::Error))
            << c.name;
        // The fallback 0 differs from the default 100, so a parameter lost from the database is
        // told apart from one left as it was.
        EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100) << c.name;
        EXPECT_EQ(store.BuildExperimentsForRequest().at("shop").caseId, "c-1") << c.name;
    }
}

// The sealed body and the headers go to the experiment service's own host
// only: a redirect elsewhere fails the call before anything is sent there.
TEST_F(HostileInput, ARedirectOfTheServiceIsNotFollowed) {
    // Replaces the address set in SetUp, and does so before the refresh that is to use it.
    VZ::VizaZizizu::SetServiceUrlsForTests(_server.Url("/v1/params/moved"), _server.Url("/v1/dm/events"));
    VZ::VizaZizizu& store = Initialized();
    int errors = 0;
    std::string message;
    store.RefreshFromServer(
        "p1", "d1", {}, [] {},
        [&](const std::string& text) {
            ++errors;
            message = text;
        });
    // The success callback above counts nothing, so a call that succeeded would leave this
    // condition unmet and fail the assertion.
    ASSERT_TRUE(frames.Until("the call's error", [&] { return errors > 0; }));
    EXPECT_NE(message.find("not followed"), std::string::npos) << message;
    EXPECT_EQ(_redirected.load(), 0);
}

TEST_F(HostileInput, AValueOutOfTheRangeOfTheTypeItIsReadAsGivesTheFallback) {
    VZ::VizaZizizu& store = Initialized();
    // Handed to the store directly, without the server: the numbers are legal in the
    // configuration, and it is the reading type that decides whether one fits.
    store.ProcessServerConfig(Config(
        {{"params",
          {{"n",
            {{"values", {{"huge", 1e300}, {"minus", -1}, {"big", 3000000000LL}, {"half", 2.5}, {"zero", 0}}}}}}}}));
    // 1e300 lies beyond int, 64-bit integers (about 9.2e18) and float (about 3.4e38), and only
    // double holds it. In the same way 3,000,000,000 exceeds the int maximum of 2,147,483,647 but
    // fits 64 bits, and -1 fits int but not unsigned.
    EXPECT_EQ(store.GetParamValue<int>("n", "huge", 5), 5);
    EXPECT_EQ(store.GetParamValue<std::int64_t>("n", "huge", 5), 5);
    EXPECT_EQ(store.GetParamValue<float>("n", "huge", 5.0f), 5.0f);
    EXPECT_EQ(store.GetParamValue<double>("n", "huge", 5.0), 1e300);
    EXPECT_EQ(store.GetParamValue<unsigned>("n", "minus", 5u), 5u);
    EXPECT_EQ(store.GetParamValue<int>("n", "minus", 5), -1);
    EXPECT_EQ(store.GetParamValue<int>("n", "big", 5), 5);
    EXPECT_EQ(store.GetParamValue<std::int64_t>("n", "big", 5), 3000000000LL);
    EXPECT_EQ(store.GetParamValue<int>("n", "half", 5), 2) << "a fraction is cut as before";
    // A stored 0 is a value like any other and must not be taken for an absent one, which would
    // give 5.
    EXPECT_EQ(store.GetParamValue<int>("n", "zero", 5), 0);
    EXPECT_TRUE(console.Contains("VizaZizizu: Failed to deserialize param n.huge: ", Engine::LogType::Error));
}

TEST_F(HostileInput, AFileThatIsNoDatabaseIsSetAsideAndTheStoreStartsFromTheDefaults) {
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before the store opens it.
    std::ofstream(DatabaseFile(), std::ios::binary) << std::string(4096, 'g');
    VZ::VizaZizizu& store = Initialized();
    EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100);
    EXPECT_TRUE(console.Contains("VizaZizizu: the database " + DatabaseFile().string() + " is unreadable",
                                 Engine::LogType::Error));

    // The renamed file is found by its prefix, since the rest of its name is not fixed here.
    // Exactly one must exist, with its bytes unchanged: the content is kept, not deleted.
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        if (entry.path().filename().string().starts_with(std::string(VZ::VizaZizizu::DbFileName) + ".corrupt-"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Engine::File::ReadFile(aside[0]).value_or(""), std::string(4096, 'g'));

    // The next launch opens the fresh file as it is.
    console.Clear();
    Restart();
    EXPECT_EQ(Initialized().GetParamValue<int>("shop", "price", 0), 100);
    EXPECT_FALSE(console.Contains("is unreadable"));
}

// A check that searched the creation text for the words PRIMARY KEY would pass these tables, so
// the store has to judge by the columns that really form the key.
TEST_F(HostileInput, ATableWithoutItsPrimaryKeyIsRebuiltWhateverItsTextSays) {
    struct Case {
        const char* table;
        const char* creation;
    };
    // The first table has the words in an SQL comment only, the second has a key on topic_name
    // alone, which would allow one parameter per topic, and the third has a column of that name
    // that is no key.
    for (const Case& c : {
             Case{"dm_param_table",
                  "CREATE TABLE dm_param_table (topic_name TEXT NOT NULL, param_name TEXT NOT NULL, "
                  "param_type INTEGER NOT NULL DEFAULT 0, default_value TEXT, new_value TEXT) -- PRIMARY KEY"},
             Case{"dm_param_table",
                  "CREATE TABLE dm_param_table (topic_name TEXT NOT NULL PRIMARY KEY, param_name TEXT NOT NULL, "
                  "param_type INTEGER NOT NULL DEFAULT 0, default_value TEXT, new_value TEXT)"},
             Case{"dm_experiment_table",
                  "CREATE TABLE dm_experiment_table (topic_name TEXT NOT NULL, topic_id TEXT, case_id TEXT, "
                  "enter_time_ms INTEGER NOT NULL DEFAULT 0, exposure_time_ms INTEGER, \"PRIMARY KEY\" TEXT)"},
         }) {
        // Restarts before the file is replaced, so that the store opens the table made here and
        // not the one it left in the round before.
        Restart();
        std::filesystem::remove(DatabaseFile());
        {
            // The inner scope closes this connection before the store opens the file.
            SQLite::Database db(DatabaseFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(c.creation);
        }
        console.Clear();
        VZ::VizaZizizu& store = Initialized();
        EXPECT_TRUE(console.Contains(std::string("VizaZizizu: 检测到旧表 ") + c.table + " 缺少 PRIMARY KEY"))
            << c.creation;
        // Both a parameter and an experiment are read in each case, so rebuilding one table must
        // leave the other filled as well.
        EXPECT_EQ(store.GetParamValue<int>("shop", "price", 0), 100) << c.creation;
        EXPECT_EQ(store.BuildExperimentsForRequest().at("shop").caseId, "c-1") << c.creation;
    }
}

}  // namespace
