#include "Engine/Prefs/PrefsFile.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/SqliteFileAside.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// The stored type of a row. Kept apart from SQLite's storage class because
// SQLite stores a NaN float as NULL.
enum StoredType { StoredInt = 0, StoredFloat = 1, StoredString = 2 };

constexpr int BusyTimeoutMs = 2000;

// The file holds something other than a readable store: a prefs table of
// another shape, another program's database, or bytes that are no database.
struct NotAStore : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Only a file that proved not to be a store is set aside. Every other failure
// (no access, an I/O error, a full disk, another process's lock) says nothing
// about the bytes, which may well hold the player's values: they stay put.
bool IsUnreadableStore(const std::exception& e) {
    return dynamic_cast<const NotAStore*>(&e) || SqliteFileAside::ShowsUnreadableFile(e);
}

// A row as a value, or none when the row does not hold what its type says.
std::optional<PrefValue> ReadValue(int type, const SQLite::Column& column) {
    switch (type) {
        case StoredInt:
            if (column.getType() != SQLite::INTEGER) return std::nullopt;
            if (column.getInt64() < std::numeric_limits<int>::min() ||
                column.getInt64() > std::numeric_limits<int>::max())
                return std::nullopt;
            return PrefValue(static_cast<int>(column.getInt64()));
        case StoredFloat:
            if (column.isNull()) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            if (column.getType() != SQLite::FLOAT && column.getType() != SQLite::INTEGER) return std::nullopt;
            return PrefValue(static_cast<float>(column.getDouble()));
        case StoredString:
            if (column.getType() != SQLite::TEXT && column.getType() != SQLite::BLOB) return std::nullopt;
            return PrefValue(
                std::string(static_cast<const char*>(column.getBlob()), static_cast<size_t>(column.getBytes())));
        default: return std::nullopt;
    }
}

bool HasColumn(SQLite::Database& db, const char* name) {
    SQLite::Statement column(db, "SELECT 1 FROM pragma_table_info('prefs') WHERE name = ?");
    column.bind(1, name);
    return column.executeStep();
}

// Whether the upsert's "ON CONFLICT (key)" has a constraint to act on: a
// primary key or another unique index on `key` alone.
bool HasUniqueKey(SQLite::Database& db) {
    SQLite::Statement unique(
        db,
        "SELECT 1 FROM pragma_index_list('prefs') AS list WHERE list.\"unique\" AND NOT list.partial "
        "AND (SELECT group_concat(name) FROM pragma_index_info(list.name)) = 'key'");
    return unique.executeStep();
}

// Creates the table in a new (empty) database; throws NotAStore for one that
// holds anything else than a table Write can use.
void CheckSchema(SQLite::Database& db) {
    if (!db.tableExists("prefs")) {
        if (db.execAndGet("SELECT count(*) FROM sqlite_master").getInt() != 0)
            throw NotAStore("a database of another kind: it has no prefs table");
        db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        return;
    }
    for (const char* column : {"key", "type", "value"})
        if (!HasColumn(db, column)) throw NotAStore(std::string("the prefs table has no column '") + column + "'");
    if (!HasUniqueKey(db)) throw NotAStore("the prefs table has no unique 'key'");
}

// Reads the store into `values`. They are filled as soon as the rows are
// read, so a failure of the last steps still leaves the player's values to
// run from memory.
std::unique_ptr<SQLite::Database> OpenDatabase(const fs::path& file, PrefValues& values) {
    auto db =
        std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BusyTimeoutMs);
    SqliteFileAside::CheckReadable(*db);
    CheckSchema(*db);

    PrefValues loaded;
    SQLite::Statement rows(*db, "SELECT key, type, value FROM prefs");
    while (rows.executeStep()) {
        std::string key = rows.getColumn(0).getString();
        if (auto value = ReadValue(rows.getColumn(1).getInt(), rows.getColumn(2))) {
            loaded.insert_or_assign(std::move(key), std::move(*value));
        } else {
            // Left in the file untouched: a later version may know the row.
            Console::Warning("Prefs: ignoring the stored key '" + key + "' of " + file.string() +
                             ": its value does not match its type.");
        }
    }
    values = std::move(loaded);
    // Only once the file has proved to be a store: a file that is set aside
    // must keep the bytes it had. Either journal makes a commit atomic; WAL
    // needs one sync per commit instead of several. Filesystems without
    // shared memory keep the default journal.
    db->execAndGet("PRAGMA journal_mode=WAL");
    db->exec("PRAGMA synchronous=FULL");
    return db;
}

}  // namespace

std::unique_ptr<PrefsFile> PrefsFile::Open(const fs::path& file, PrefValues& values) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        Console::Error("Prefs: cannot open the store " + file.string() +
                       " (it is not a file); preferences are kept in memory only.");
        return nullptr;
    }
    const bool existed = fs::exists(status);
    try {
        return std::make_unique<PrefsFile>(OpenDatabase(file, values));
    } catch (const std::exception& e) {
        if (!existed || !IsUnreadableStore(e)) {
            Console::Error("Prefs: cannot open the store " + file.string() + " (" + e.what() +
                           "); preferences are kept in memory only.");
            return nullptr;
        }
        fs::path aside = SqliteFileAside::SetAside(file);
        if (aside.empty()) {
            Console::Error("Prefs: the store " + file.string() + " is unreadable (" + e.what() +
                           ") and could not be set aside; preferences are kept in memory only.");
            return nullptr;
        }
        Console::Error("Prefs: the store " + file.string() + " is unreadable (" + e.what() + "); it was kept as " +
                       aside.string() + " and the preferences start empty.");
    }
    try {
        values.clear();
        return std::make_unique<PrefsFile>(OpenDatabase(file, values));
    } catch (const std::exception& e) {
        Console::Error("Prefs: cannot create the store " + file.string() + " (" + e.what() +
                       "); preferences are kept in memory only.");
        return nullptr;
    }
}

void PrefsFile::SetBusyTimeout(std::chrono::milliseconds timeout) {
    _db->setBusyTimeout(static_cast<int>(timeout.count()));
}

void PrefsFile::Write(bool deleteAll, const std::vector<Change>& changes, const std::function<void()>& beforeCommit) {
    SQLite::Transaction transaction(*_db);
    if (deleteAll) _db->exec("DELETE FROM prefs");
    SQLite::Statement upsert(*_db,
                             "INSERT INTO prefs (key, type, value) VALUES (?, ?, ?) "
                             "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    SQLite::Statement remove(*_db, "DELETE FROM prefs WHERE key = ?");
    for (const Change& change : changes) {
        if (!change.Value) {
            remove.bindNoCopy(1, *change.Key);
            remove.exec();
            remove.reset();
            continue;
        }
        upsert.bindNoCopy(1, *change.Key);
        if (auto* i = std::get_if<int>(change.Value)) {
            upsert.bind(2, StoredInt);
            upsert.bind(3, *i);
        } else if (auto* f = std::get_if<float>(change.Value)) {
            upsert.bind(2, StoredFloat);
            upsert.bind(3, static_cast<double>(*f));
        } else {
            upsert.bind(2, StoredString);
            upsert.bindNoCopy(3, std::get<std::string>(*change.Value));
        }
        upsert.exec();
        upsert.reset();
    }
    if (beforeCommit) beforeCommit();
    transaction.commit();
}

}  // namespace Engine
