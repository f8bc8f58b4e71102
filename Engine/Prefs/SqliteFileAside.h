#pragma once
// SQLite files whose bytes prove not to be a readable database (another
// kind of file, a damaged one) are renamed aside rather than deleted or
// left to fail every start: the store starts afresh, and what the old file
// held stays on disk for a person to look at.
//
// Thread safe: no shared state; the caller owns the file.
#include <SQLiteCpp/Database.h>

#include <exception>
#include <filesystem>

namespace Engine::SqliteFileAside {

// Throws SQLite::Exception with SQLITE_NOTADB for bytes that are no
// database, SQLITE_CORRUPT when SQLite's quick check finds damage.
void CheckReadable(SQLite::Database& db);

// Whether `error` shows the file's bytes are not a readable database
// (SQLITE_CORRUPT, SQLITE_NOTADB). Other failures (no access, an I/O error,
// a full disk, another process's lock) say nothing about the bytes.
bool ShowsUnreadableFile(const std::exception& error);

// Renames the file and its journal companions ("-wal", "-shm", "-journal")
// to a free "<file>.corrupt-<local time>" name. Answers the new name, or
// empty when the rename failed.
std::filesystem::path SetAside(const std::filesystem::path& file);

}  // namespace Engine::SqliteFileAside
