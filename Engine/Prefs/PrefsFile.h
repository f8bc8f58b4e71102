#pragma once
// The SQLite file behind Engine::Prefs: loads every row at open, writes a
// batch of changes in one transaction. Not thread-safe on its own; Prefs
// holds its lock around every call.
#include <SQLiteCpp/Database.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Engine {

using PrefValue = std::variant<int, float, std::string>;
using PrefValues = std::unordered_map<std::string, PrefValue>;

class PrefsFile {
public:
    // Opens or creates the store at `file` and reads its rows into `values`.
    // A file that is not a readable store is renamed aside and a fresh one
    // created; null (with an error on the console) when no store could be
    // opened at all, the file left as it was and `values` holding what could
    // be read of it.
    static std::unique_ptr<PrefsFile> Open(const std::filesystem::path& file, PrefValues& values);

    // One change: `value` is the new value, none for a deleted key.
    struct Change {
        const std::string* Key;
        const PrefValue* Value;
    };
    // Commits, in one transaction, the removal of every row first when
    // `deleteAll`, then `changes`; `beforeCommit` (when given) runs once the
    // rows are written. Throws SQLite::Exception on failure, with nothing
    // written.
    void Write(bool deleteAll, const std::vector<Change>& changes, const std::function<void()>& beforeCommit = {});

    // How long a write waits for another connection's lock before it fails.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    explicit PrefsFile(std::unique_ptr<SQLite::Database> db) : _db(std::move(db)) {}

private:
    std::unique_ptr<SQLite::Database> _db;
};

}  // namespace Engine
