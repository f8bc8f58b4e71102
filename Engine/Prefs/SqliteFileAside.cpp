/*
 * Tells a damaged or foreign database file from other failures and moves it out of the way.
 * CheckReadable reports damage as the same exception type that SQLiteCpp's own errors use,
 * ShowsUnreadableFile sorts those exceptions by result code, and SetAside does the renaming.
 */
#include "Engine/Prefs/SqliteFileAside.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

namespace Engine::SqliteFileAside {
namespace fs = std::filesystem;

namespace {

std::string TimeStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return text;
}

}  // namespace

void CheckReadable(SQLite::Database& db) {
    std::string check = db.execAndGet("PRAGMA quick_check").getString();
    if (check == "ok") return;
    // The report lists every damaged page; its first findings say enough.
    std::replace(check.begin(), check.end(), '\n', ' ');
    if (check.size() > 160) check = check.substr(0, 160) + "...";
    throw SQLite::Exception("integrity check failed: " + check, SQLITE_CORRUPT);
}

bool ShowsUnreadableFile(const std::exception& error) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    if (!sqlite) return false;
    // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX (779)
    // masks to 11, which is SQLITE_CORRUPT.
    const int primary = sqlite->getErrorCode() & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

fs::path SetAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".corrupt-" + TimeStamp();
    std::error_code ec;
    // The stamp only resolves seconds, so a second file set aside within the same second gets
    // "-2", the next "-3".
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt-" + TimeStamp() + "-" + std::to_string(n);
    }
    // The main file moves first: if that fails, its companions are still beside it under matching
    // names.
    fs::rename(file, aside, ec);
    if (ec) return {};
    // A stale write-ahead log left beside a fresh file would be replayed into it.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        fs::path from = file, to = aside;
        from += companion;
        to += companion;
        std::error_code ignored;
        if (fs::exists(from, ignored)) fs::rename(from, to, ignored);
    }
    return aside;
}

}  // namespace Engine::SqliteFileAside
