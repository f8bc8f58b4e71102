/*
 * Exercises the preference store through its static calls, against an SQLite file in a scratch
 * folder of the test. The store is process-wide state, so the fixture resets it before and after a
 * test, and a reset followed by Open stands in for a restart of the program. The first tests check
 * what Save, deletes and Open do to values within one process. Others fork a child, either to kill
 * it in the middle of saving or to take away rights, writes or disk space before Open. Two tables
 * of cases feed the parameterised tests: files that are replaced by an empty store, and files that
 * must stay untouched.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Prefs/Prefs.h"
#include "tests/Support/KillHarness.h"
#include "tests/Support/ScratchDir.h"

namespace fs = std::filesystem;
using Engine::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::ResetForTests();
        // The "data" folder is not made here: tests that write the file themselves create it
        // first, the others leave that to Prefs::Open.
        file = dir / "data" / "prefs.db";
    }
    void TearDown() override { Prefs::ResetForTests(); }
    // Closes the store and opens it again, as a new process would.
    void Reopen() {
        // Changes that were not saved are lost at this point, which the checks on unsaved keys
        // count on.
        Prefs::ResetForTests();
        Prefs::Open(file);
    }
    // Matches on the start of the name, so whatever follows "corrupt-" is accepted. The folder
    // must exist, since directory_iterator throws otherwise.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) found.push_back(entry.path());
        return found;
    }

    // Must stay declared before dir: members are initialised in this order, and dir takes its
    // value from scratch. The path in file stays empty until SetUp.
    TestSupport::ScratchDir scratch{"prefs"};
    fs::path dir = scratch.Path(), file;
};

// Overwrites bytes in place from offset `at` and leaves the rest of an existing file as it was,
// which is how a single page of a database can be damaged.
void WriteAll(const fs::path& path, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    // Opening for in and out together neither creates nor truncates, so it fails for a missing
    // file; the second open, for out alone, creates it.
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PrefsTest, SavedValuesSurviveReopeningWithTheirTypes) {
    Prefs::Open(file);
    Prefs::SetInt("int", std::numeric_limits<int>::min());
    Prefs::SetFloat("float", 0.1f);
    // SQLite turns a bound NaN into NULL, so a NaN does not come back from a plain real column by
    // itself.
    Prefs::SetFloat("nan", std::nanf(""));
    // The explicit length keeps what follows the zero byte; built from the bare literal, the
    // string would end after "a".
    Prefs::SetString("text", std::string("a\0b \xE4\xB8\xAD", 6));
    Prefs::SetString("empty", "");
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("unsaved", 1);

    Reopen();
    EXPECT_EQ(Prefs::GetInt("int"), std::numeric_limits<int>::min());
    // A float widened to double and narrowed again is unchanged, so exact equality is a fair
    // demand even for 0.1f.
    EXPECT_EQ(Prefs::GetFloat("float"), 0.1f);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetString("text"), std::string("a\0b \xE4\xB8\xAD", 6));
    // Asks for the key, not the value: GetString would give an empty text for a missing key as
    // well.
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

// Runs without Open, on values in memory. The defaults differ from anything a conversion would
// give: 5 read as a float would be 5.0, the text "7" read as an int would be 7, and both must
// answer -1.
TEST_F(PrefsTest, AKeyReadAsAnotherTypeAnswersTheDefault) {
    Prefs::SetInt("int", 5);
    Prefs::SetFloat("float", 1.5f);
    Prefs::SetString("text", "7");
    EXPECT_EQ(Prefs::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("int", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("float", -1), -1);
    EXPECT_EQ(Prefs::GetInt("text", -1), -1);
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_EQ(Prefs::GetInt("missing", 9), 9);

    Prefs::SetString("int", "now a text");  // another type replaces the value
    EXPECT_EQ(Prefs::GetInt("int", -1), -1);
    EXPECT_EQ(Prefs::GetString("int"), "now a text");
}

TEST_F(PrefsTest, DeletesReachTheFile) {
    Prefs::Open(file);
    for (const char* key : {"a", "b", "c"}) Prefs::SetInt(key, 1);
    ASSERT_TRUE(Prefs::Save());
    // The key is already in the file by now, so the next save has to remove a stored row, not
    // merely leave one out.
    Prefs::DeleteKey("a");
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));

    // Clearing and a new value go into the same save: b and c must vanish from the file while d,
    // set after the clearing, must survive it.
    Prefs::DeleteAll();
    Prefs::SetInt("d", 4);
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_EQ(Prefs::GetInt("d"), 4);
}

TEST_F(PrefsTest, ChangesMadeBeforeOpenStayOnTopOfTheFile) {
    Prefs::Open(file);
    Prefs::SetInt("kept", 1);
    Prefs::SetInt("overwritten", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::ResetForTests();

    Prefs::SetInt("overwritten", 2);  // in memory, before the app opened its store
    // Open merges the file under the values in memory: "kept" comes from the file, while
    // "overwritten" stays 2 although the file still says 1.
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("kept"), 1);
    EXPECT_EQ(Prefs::GetInt("overwritten"), 2);
    // Shows that the value from before Open still counts as unsaved; otherwise the file would keep
    // its 1.
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("overwritten"), 2);
}

// A thread writes keys of its own, so reading back i right after setting it is certain even though
// the store and its saves are shared.
TEST_F(PrefsTest, ManyThreadsReadWriteAndSaveTogether) {
    Prefs::Open(file);
    constexpr int Threads = 4, Writes = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t] {
            std::string key = "thread." + std::to_string(t);
            for (int i = 1; i <= Writes; ++i) {
                Prefs::SetInt(key, i);
                Prefs::SetString(key + ".text", std::to_string(i));
                EXPECT_EQ(Prefs::GetInt(key), i);
                // Saves at 50, 100, 150 and 200. The last one falls on the final write, after both
                // keys are set, so whichever thread saves last, the file ends with 200 for all of
                // them.
                if (i % 50 == 0) {
                    EXPECT_TRUE(Prefs::Save());
                }
            }
        });
    }
    // The threads must be finished before Reopen resets the store they use.
    for (auto& thread : threads) thread.join();
    Reopen();
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(Prefs::GetInt("thread." + std::to_string(t)), Writes);
        EXPECT_EQ(Prefs::GetString("thread." + std::to_string(t) + ".text"), std::to_string(Writes));
    }
}

// A child process saves generation after generation of the same keys and
// reports each completed save; it is killed at a random moment after its
// first report. Every key must then hold one and the same generation: the
// last reported one, or the next when the kill came after the commit but
// before the report.
TEST_F(PrefsTest, AProcessKilledWhileSavingLeavesEveryKeyFromOneSave) {
    constexpr int Keys = 300, Rounds = 20;
    const TestSupport::KillHarness saver([&] {
        Engine::Console::SetEcho(false);
        Prefs::Open(file);
        // Goes on from the generation found in the file, 0 in the first round, so the numbers keep
        // rising from round to round.
        for (int generation = Prefs::GetInt("generation");;) {
            ++generation;
            for (int k = 0; k < Keys; ++k) {
                std::string key = std::to_string(k);
                Prefs::SetInt("int." + key, generation);
                Prefs::SetFloat("float." + key, static_cast<float>(generation) + 0.5f);
                Prefs::SetString("text." + key, std::to_string(generation));
            }
            // Brings a delete into the same save as the writes: the key exists after odd
            // generations and is gone after even ones, so a save applied in part would show here
            // too.
            if (generation % 2)
                Prefs::SetInt("odd", generation);
            else
                Prefs::DeleteKey("odd");
            Prefs::SetInt("generation", generation);
            // Returning ends the child by itself, which the parent notices because the exit then
            // does not count as killed.
            if (!Prefs::Save()) return 3;
            std::printf("saved %d\n", generation);
            // Without the flush a report could sit in the stdio buffer and be lost with the kill,
            // and the stored generation could then be more than one ahead of the last report.
            std::fflush(stdout);
        }
    });
    // The fixed seed repeats the same delays in every run; where in a save the kill lands still
    // depends on timing.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMs(0, 14);
    long long lastReported = 0;
    for (int round = 0; round < Rounds; ++round) {
        Prefs::ResetForTests();  // no database connection may cross the fork
        std::string output;
        const TestSupport::ChildExit exit =
            saver.KillAfterOutput("saved ", std::chrono::milliseconds(delayMs(random)), &output);
        ASSERT_TRUE(exit.Killed()) << "the child stopped on its own:\n" << output;
        lastReported = TestSupport::LastValue(output, "saved");

        Prefs::Open(file);
        const int stored = Prefs::GetInt("generation");
        // With 41 as the last report, 41 and 42 are both right. A 40 would mean a reported save
        // was lost.
        ASSERT_TRUE(stored == lastReported || stored == lastReported + 1)
            << "stored " << stored << ", last reported " << lastReported;
        for (int k = 0; k < Keys; ++k) {
            std::string key = std::to_string(k);
            ASSERT_EQ(Prefs::GetInt("int." + key), stored) << key;
            // Halves are exact in a float below 2^23, so no tolerance is needed.
            ASSERT_EQ(Prefs::GetFloat("float." + key), static_cast<float>(stored) + 0.5f) << key;
            ASSERT_EQ(Prefs::GetString("text." + key), std::to_string(stored)) << key;
        }
        ASSERT_EQ(Prefs::HasKey("odd"), stored % 2 == 1);
    }
    // The first round reports at least 1 and a later one at least one more than the generation it
    // found, so 20 rounds end at 20 or above.
    EXPECT_GE(lastReported, Rounds);  // each round went on from the generation stored before it
}

// One kind of file that Prefs::Open must set aside. The maker is a plain function pointer, so the
// lambdas below cannot capture and get the path as an argument.
struct BadStore {
    const char* name;
    void (*make)(const fs::path& file);
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const BadStore& store, std::ostream* out) { *out << store.name; }

const BadStore badStores[] = {
    {"NotADatabase", [](const fs::path& file) { WriteAll(file, "this is not a preferences store"); }},
    {"ForeignSchema",
     [](const fs::path& file) {
         SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         // The table has the expected name but not the expected columns.
         db.exec("CREATE TABLE prefs (name TEXT)");
     }},
    {"DamagedPage",
     [](const fs::path& file) {
         {
             // The inner scope closes the database, so the file is complete before its bytes are
             // overwritten.
             SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
             // One transaction for all rows spares 500 separate commits.
             db.exec("BEGIN");
             for (int i = 0; i < 500; ++i)
                 db.exec("INSERT INTO prefs VALUES ('key" + std::to_string(i) + "', 2, '" + std::string(100, 'x') +
                         "')");
             db.exec("COMMIT");
         }
         // Overwrites the second page at SQLite's default page size of 4096. The first page, with
         // the file header and the schema, stays intact, so the damage shows up when the rows are
         // read and not when the schema is. The 500 values of 100 bytes make the file far longer
         // than two pages.
         WriteAll(file, std::string(4096, '\xff'), 4096);
     }},
    {"PrefsTableWithoutUniqueKey",  // every upsert of a later save would fail
     [](const fs::path& file) {
         SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         db.exec("CREATE TABLE prefs (key TEXT NOT NULL, type INTEGER NOT NULL, value)");
         // This row could be read without trouble; the test still expects key1 to be absent, so
         // nothing is taken over from a table that is refused.
         db.exec("INSERT INTO prefs VALUES ('key1', 0, 1)");
     }},
    {"AnotherProgramsDatabase",
     [](const fs::path& file) {
         SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
         // A sound database without a prefs table. It must be set aside as well, not have a prefs
         // table added to it.
         db.exec("CREATE TABLE scores (key1 INTEGER)");
     }},
};

class PrefsBadStoreTest : public PrefsTest, public ::testing::WithParamInterface<BadStore> {};

TEST_P(PrefsBadStoreTest, IsSetAsideAndTheStoreStartsEmpty) {
    fs::create_directories(file.parent_path());
    GetParam().make(file);
    // Read before Open, so the file set aside can be compared byte for byte with what was there.
    std::string original = Engine::File::ReadFile(file).value_or("");

    Engine::Console::Capture capture;
    Prefs::Open(file);
    EXPECT_TRUE(capture.Contains("Prefs: the store", Engine::LogType::Error));
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Engine::File::ReadFile(aside[0]).value_or(""), original);
    EXPECT_FALSE(Prefs::HasKey("key1"));

    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    // Still one: the new store was accepted on reopening and not set aside in its turn.
    EXPECT_EQ(AsideFiles().size(), 1u);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBadStoreTest, ::testing::ValuesIn(badStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, SaveStoresNothingAndAnswersFalseWhileNoFileIsHeld) {
    Prefs::SetInt("pending", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("pending"), 1);

    Prefs::Open(file);  // still pending: it reaches the file with the next save
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("pending"), 1);
}

TEST_F(PrefsTest, AFolderInTheStoresPlaceIsAnErrorAndIsLeftAlone) {
    // Creates a folder at the very path of the store file.
    fs::create_directories(file);
    WriteAll(file / "inside", "kept");

    Engine::Console::Capture capture;
    Prefs::Open(file);
    EXPECT_TRUE(capture.Contains("Prefs: cannot open the store", Engine::LogType::Error));
    EXPECT_EQ(Prefs::File(), fs::path());
    EXPECT_EQ(Engine::File::ReadFile(file / "inside").value_or(""), "kept");
    // Unlike a bad file, the folder is not renamed out of the way, and values then live in memory
    // with Save answering false.
    EXPECT_TRUE(AsideFiles().empty());
    Prefs::SetInt("k", 1);
    EXPECT_EQ(Prefs::GetInt("k"), 1);
    EXPECT_FALSE(Prefs::Save());
}

// A store that cannot be opened for want of rights, a working disk or free
// space may hold the player's values intact: it is left as it is, and the
// store runs in memory with what it could read. Each case runs in a child
// process that really loses what the open needs.
struct FailingOpen {
    const char* name;
    // Where the store's folder must be set up first; false when this machine
    // cannot (the case is then skipped).
    bool (*place)(const fs::path& folder);
    // Just before the open, and after it, so the child can check the file.
    void (*takeAway)(const fs::path& file);
    // Null where the child can still read the file back without it.
    void (*giveBack)();
    int coinsRead;  // what the open read before it failed
};

void PrintTo(const FailingOpen& open, std::ostream* out) { *out << open.name; }

constexpr uid_t Nobody = 65534;

const FailingOpen failingOpens[] = {
    {"PermissionDenied", nullptr,
     [](const fs::path& file) {
         // Both changes of rights must come before the switch of user, who could not make them
         // afterwards.
         fs::permissions(file, fs::perms::none);
         fs::permissions(file.parent_path(), fs::perms::all);  // a rename aside would succeed
         if (seteuid(Nobody) != 0) _exit(10);                  // drops the rights that root's access checks skip
     },
     [] {
         // Root's rights are needed again to read the file back for the comparison. The switch is
         // possible because seteuid left the real and saved user ids alone.
         if (seteuid(0) != 0) _exit(11);
     },
     0},
    {"IoError", nullptr,
     [](const fs::path&) {
         // A write beyond the size limit raises SIGXFSZ, which ends the process by default;
         // ignored, it lets the write return an error instead. The limit does not apply to pipes,
         // so the child can still report.
         signal(SIGXFSZ, SIG_IGN);
         rlimit none{0, 0};
         if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(10);  // every write fails with EFBIG
     },
     nullptr, 7},
    {"DiskFull",
     [](const fs::path& folder) {
         // The mount namespace of its own, made private, keeps the small filesystem out of the
         // parent's view, and it goes away with the child. Without the rights for this the case is
         // skipped.
         return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=128k") == 0;
     },
     [](const fs::path& file) {
         std::ofstream filler(file.parent_path() / "filler", std::ios::binary);
         std::string block(4096, 'x');
         // Flushing after a block brings the "no space" error out at once, and the loop stops on
         // it. The store was written before, so the filler takes what is left.
         while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
         }
     },
     nullptr, 7},
};

class PrefsFailingOpenTest : public PrefsTest, public ::testing::WithParamInterface<FailingOpen> {};

TEST_P(PrefsFailingOpenTest, LeavesTheFileAloneAndRunsFromMemory) {
    const FailingOpen& failing = GetParam();
    fs::create_directories(file.parent_path());
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // Changed users, limits and mounts hold for a whole process, so they are confined to a child
    // that hands its findings back as text through the pipe.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        Engine::Console::SetEcho(false);
        std::ostringstream out;
        // Comes before the store is written, since a filesystem mounted later would hide the file.
        if (failing.place && !failing.place(file.parent_path())) {
            out << "skip";
        } else {
            {
                // A store of the rollback journal: opening it switches the journal, which writes.
                SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
                db.exec("INSERT INTO prefs VALUES ('coins', 0, 7)");
            }
            std::string before = Engine::File::ReadFile(file).value_or("");
            failing.takeAway(file);
            Engine::Console::Capture capture;
            Prefs::Open(file);
            out << "error " << capture.Contains("Prefs: cannot open the store", Engine::LogType::Error) << ", file '"
                << Prefs::File().string() << "', coins " << Prefs::GetInt("coins");
            // The value in memory is changed after the failed open, so the Save below has
            // something to store and must still answer false.
            Prefs::SetInt("coins", 8);
            out << ", save " << Prefs::Save();
            // Must come before the file is read back, which the denied case could not do
            // otherwise.
            if (failing.giveBack) failing.giveBack();
            out << ", kept " << (Engine::File::ReadFile(file).value_or("") == before) << ", aside "
                << AsideFiles().size();
        }
        std::string text = out.str();
        // _exit skips the fixture's TearDown and the static destructors, which belong to the
        // parent. Code 3 means the report was not written whole.
        _exit(write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
    }
    // As long as the parent holds a write end, read never meets the end of the pipe and the loop
    // below would hang.
    close(report[1]);
    std::string text;
    char buffer[256];
    // Reads to the end before waiting, so a child blocked on a full pipe cannot leave both sides
    // stuck.
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    if (text == "skip") GTEST_SKIP() << "this machine cannot mount a small filesystem";
    // One comparison covers all findings. For DiskFull it expects coins 7, the stored value read
    // before the failure; for PermissionDenied 0, since nothing could be read.
    EXPECT_EQ(text, "error 1, file '', coins " + std::to_string(failing.coinsRead) + ", save 0, kept 1, aside 0");
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsFailingOpenTest, ::testing::ValuesIn(failingOpens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
