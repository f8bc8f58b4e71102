/*
 * Fans each line out to the standard streams, to live captures and to listeners. Write does the
 * first two under the state mutex, which keeps lines whole and in the same order in both, and
 * copies the listener list there; it then runs the listeners with the mutex released. A Capture
 * shares its Store with the state. Each Store has its own mutex, which is taken after the state
 * mutex, never before it.
 */
#include "Engine/Console/Console.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>

#include "Engine/Console/RichText.h"

namespace Engine {

struct Console::Capture::Store {
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

namespace {

struct ConsoleState {
    std::mutex mutex;  // guards everything below and serialises whole lines
    bool echo = true;
    int nextId = 1;
    // Shared so that Write can call a listener from its own copy of the list even if it is removed
    // meanwhile.
    std::vector<std::pair<int, std::shared_ptr<Console::Callback>>> callbacks;
    // Weak, so the list never keeps a Store alive by itself.
    std::vector<std::weak_ptr<Console::Capture::Store>> captures;
};

ConsoleState& State() {
    static ConsoleState* state = new ConsoleState();  // leaked: used from static destructors
    return *state;
}

// Per thread, so one thread's listeners do not silence lines written by another.
thread_local bool inCallback = false;

// Straight to stderr, whatever the echo setting, and not through Write: the
// listeners would be called with it again.
void ReportListenerFailure(const char* what) {
    // Takes the state mutex, which is not recursive, so callers must not hold it.
    std::lock_guard lock(State().mutex);
    std::fprintf(stderr, "Console: a log message listener threw: %s\n", what);
    std::fflush(stderr);
}

}  // namespace

void Console::Info(std::string_view message) { Write(LogType::Log, message); }
void Console::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Console::Error(std::string_view message) { Write(LogType::Error, message); }

void Console::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    ConsoleState& s = State();
    Entry entry{type, std::string(message), std::string(stackTrace), std::this_thread::get_id()};
    std::vector<std::shared_ptr<Callback>> callbacks;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) {
            FILE* out = type == LogType::Log ? stdout : stderr;
            // Shown as a rendering console would show the markup; captures
            // and callbacks get the line as written.
            const std::string shown =
                isatty(fileno(out)) ? RichText::ToAnsi(entry.Message) : RichText::ToPlain(entry.Message);
            std::fwrite(shown.data(), 1, shown.size(), out);
            std::fputc('\n', out);
            std::fflush(out);
        }
        for (auto it = s.captures.begin(); it != s.captures.end();) {
            // The locked pointer keeps the Store alive during the append; an expired one is
            // dropped from the list here.
            if (auto store = it->lock()) {
                std::lock_guard storeLock(store->mutex);
                store->entries.push_back(entry);
                ++it;
            } else {
                it = s.captures.erase(it);
            }
        }
        // A line written by a listener is still echoed and captured, but finds `callbacks` empty.
        if (!inCallback)
            for (auto& [id, cb] : s.callbacks) callbacks.push_back(cb);
    }
    // A nested Write leaves here, so it cannot reset inCallback while the outer loop is still
    // running.
    if (callbacks.empty()) return;
    inCallback = true;
    for (auto& cb : callbacks) {
        // A listener that throws must not take the writer down with it, nor
        // go unnoticed.
        try {
            (*cb)(entry.Message, entry.StackTrace, type);
        } catch (const std::exception& e) {
            ReportListenerFailure(e.what());
        } catch (...) {
            ReportListenerFailure("an exception of an unknown type");
        }
    }
    inCallback = false;
}

int Console::AddLogMessageCallback(Callback callback) {
    ConsoleState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.callbacks.emplace_back(id, std::make_shared<Callback>(std::move(callback)));
    return id;
}

void Console::RemoveLogMessageCallback(int id) {
    ConsoleState& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown id removes nothing. A Write that has already copied the list may still call the
    // listener after this returns.
    std::erase_if(s.callbacks, [id](const auto& entry) { return entry.first == id; });
}

void Console::SetEcho(bool echo) {
    ConsoleState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

Console::Capture::Capture() : _store(std::make_shared<Store>()) {
    ConsoleState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(_store);
}

Console::Capture::~Capture() {
    ConsoleState& s = State();
    std::lock_guard lock(s.mutex);
    // Compares by Store identity, so other captures stay registered; expired entries go too.
    std::erase_if(s.captures, [this](const auto& weak) {
        auto store = weak.lock();
        return !store || store == _store;
    });
}

std::vector<Console::Entry> Console::Capture::Entries() const {
    // Returns a copy made under the lock, since writers may append as soon as it is released.
    std::lock_guard lock(_store->mutex);
    return _store->entries;
}

std::vector<std::string> Console::Capture::Messages(LogType type) const {
    std::lock_guard lock(_store->mutex);
    std::vector<std::string> result;
    for (const Entry& e : _store->entries)
        if (e.Type == type) result.push_back(e.Message);
    return result;
}

bool Console::Capture::Contains(std::string_view text, LogType type) const {
    std::lock_guard lock(_store->mutex);
    return std::any_of(_store->entries.begin(), _store->entries.end(),
                       [&](const Entry& e) { return e.Type == type && e.Message.find(text) != std::string::npos; });
}

bool Console::Capture::Contains(std::string_view text) const {
    std::lock_guard lock(_store->mutex);
    return std::any_of(_store->entries.begin(), _store->entries.end(),
                       [&](const Entry& e) { return e.Message.find(text) != std::string::npos; });
}

void Console::Capture::Clear() {
    std::lock_guard lock(_store->mutex);
    _store->entries.clear();
}

}  // namespace Engine
