#pragma once
// The player's key-value preferences: integers, floats and texts by text key.
//
// Reads and writes are served from memory. Save() writes every change made
// since the last save to the store file in one SQLite transaction (WAL,
// synchronous=FULL), so a process killed at any moment leaves each key at the
// value of the last completed save: never a mix of two saves. Changes that
// were never saved are lost with the process, as the caller chose.
//
// Until Open() names a file the store lives in memory only, so tests and code
// that runs before the application has its data path work unchanged; Save()
// then stores nothing and answers false. Changes made before Open() are kept
// on top of the file's contents and reach it with the next Save().
//
// A store file that proved not to be a readable store (corrupt, not a
// database, another program's database, a prefs table of the wrong schema) is
// renamed aside as "<file>.corrupt-<time>" with an error on the console, and
// the store starts empty in a fresh file. Any other failure to open leaves the
// file alone, since it may hold the player's values intact: no access, an
// I/O error, a full disk, a lock held by another process, a folder in the
// file's place, a store that cannot be created. The store then runs in memory
// only (with the values it could read before the failure), with an error on
// the console, and every Save() answers false.
//
// A key holds one type at a time; reading it as another type answers the
// caller's default, and setting it with another type replaces it.
//
// Thread safety: every operation may be called from any thread (one lock;
// Save holds it while writing).
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Prefs {
public:
    // Loads `file` (created with its folders when missing) and makes it the
    // store that Save() writes. Opening again switches files.
    static void Open(const std::filesystem::path& file);
    // The open store file; empty while the store is in memory only.
    static std::filesystem::path File();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the changes since the last save in one transaction. False, with
    // an error on the console, when the write failed; the changes then stay
    // pending for the next Save(). False too while no file is held.
    static bool Save();

    // Drops the open file (unsaved changes are lost) and every value, back to
    // an empty in-memory store. Tests only.
    static void ResetForTests();
    // Tests only (kill proofs): runs inside every Save that writes the file,
    // once its rows are written and before its transaction commits, with the
    // keys it writes, under the store's lock (it must not call Prefs); a kill
    // there stops a commit in the middle. None by default; ResetForTests
    // keeps it.
    static void SetBeforeCommitForTests(std::function<void(const std::vector<std::string>& keys)> hook);
    // Tests only: how long a write waits for another connection's lock before
    // it fails (2 s by default), for the file open now; the next Open starts
    // from the default again.
    static void SetBusyTimeoutForTests(std::chrono::milliseconds timeout);
};

}  // namespace Engine
