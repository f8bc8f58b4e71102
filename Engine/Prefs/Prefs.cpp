/*
 * Serves preferences from a map in memory and remembers which keys have changed, so that Save
 * hands only those to the file. Setting or deleting marks a key; Save and Open then look it up in
 * the map, where a value means it was set and a missing one that it was deleted. The marks are
 * cleared only once a write has succeeded, and Open carries them over to the file it loads. One
 * lock guards all of this state.
 */
#include "Engine/Prefs/Prefs.h"

#include <mutex>
#include <unordered_set>

#include "Engine/Console/Console.h"
#include "Engine/Prefs/PrefsFile.h"

namespace Engine {
namespace {

// A key in `changed` without an entry in `values` is a pending deletion. The mutex is not
// recursive, so code that holds it must not call another function that locks.
struct PrefsState {
    std::mutex mutex;
    PrefValues values;
    // Keys set or deleted since the last save; `deleteAll` when DeleteAll ran
    // since then, so the file's other rows go too.
    std::unordered_set<std::string> changed;
    bool deleteAll = false;
    // Null while the store is in memory only.
    std::unique_ptr<PrefsFile> file;
    std::filesystem::path path;
    std::function<void(const std::vector<std::string>&)> beforeCommit;  // tests only
};

PrefsState& State() {
    static PrefsState* state = new PrefsState();  // leaked: saves may come from static destructors
    return *state;
}

template <class T>
T Get(const std::string& key, T defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto found = s.values.find(key);
    if (found == s.values.end()) return defaultValue;
    // Null when the key holds another type. Nothing is converted: a key set to the int 3 and read
    // as a float gives the default, not 3.0.
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

void Set(const std::string& key, PrefValue value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.insert_or_assign(key, std::move(value));
    // Marked even when the value is the same as before, so the next Save writes it again.
    s.changed.insert(key);
}

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // Destroys the old PrefsFile before the new one is made, so reopening the same path never has
    // two of them at once.
    s.file.reset();
    PrefValues loaded;
    s.file = PrefsFile::Open(file, loaded);
    // Without a file the path stays empty, though `loaded` may still hold values that were read.
    s.path = s.file ? file : std::filesystem::path();
    // Unsaved changes stay on top of what the file holds.
    if (s.deleteAll) loaded.clear();
    // With a=1 and b=2 in the file, an unsaved a=5 and a pending deletion of b leave just a=5. The
    // marks stay set, so the next Save brings the new file up to date.
    for (const std::string& key : s.changed) {
        auto current = s.values.find(key);
        if (current != s.values.end()) {
            loaded.insert_or_assign(key, std::move(current->second));
        } else {
            loaded.erase(key);
        }
    }
    s.values = std::move(loaded);
}

std::filesystem::path Prefs::File() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.path;
}

// The type of the default selects T, and with it the type the stored value must have.
int Prefs::GetInt(const std::string& key, int defaultValue) { return Get(key, defaultValue); }
float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get(key, defaultValue); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) { return Get(key, defaultValue); }

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool Prefs::HasKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // A key that is not in memory leaves no mark, so deleting it gives Save nothing to write.
    if (s.values.erase(key) > 0) s.changed.insert(key);
}

void Prefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    // The flag covers the earlier marks; keys set from here on are marked again and come on top of
    // the emptied store.
    s.changed.clear();
    s.deleteAll = true;
}

bool Prefs::Save() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.file) return false;  // in memory only: nothing can be stored
    if (s.changed.empty() && !s.deleteAll) return true;
    std::vector<PrefsFile::Change> changes;
    changes.reserve(s.changed.size());
    for (const std::string& key : s.changed) {
        auto found = s.values.find(key);
        // Points into the map and the set instead of copying, which holds because the lock is kept
        // until Write has returned. A null value stands for a deletion.
        changes.push_back({&key, found != s.values.end() ? &found->second : nullptr});
    }
    std::function<void()> beforeCommit;
    if (s.beforeCommit)
        beforeCommit = [&] {
            // Deleted keys are in this list too, not just those with a value.
            std::vector<std::string> keys(s.changed.begin(), s.changed.end());
            s.beforeCommit(keys);
        };
    try {
        s.file->Write(s.deleteAll, changes, beforeCommit);
    } catch (const std::exception& e) {
        Console::Error("Prefs: saving to " + s.path.string() + " failed: " + e.what());
        return false;
    }
    // Reached only when Write did not throw. As the lock was held throughout, no other thread can
    // have marked a key that this would lose.
    s.changed.clear();
    s.deleteAll = false;
    return true;
}

void Prefs::SetBeforeCommitForTests(std::function<void(const std::vector<std::string>& keys)> hook) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.beforeCommit = std::move(hook);
}

void Prefs::SetBusyTimeoutForTests(std::chrono::milliseconds timeout) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) s.file->SetBusyTimeout(timeout);
}

void Prefs::ResetForTests() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    s.path.clear();
    s.values.clear();
    s.changed.clear();
    // Left set, the flag would make the next Open discard what it loads.
    s.deleteAll = false;
}

}  // namespace Engine
