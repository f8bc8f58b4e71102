#pragma once
// The engine console: information, warning and error channels written as
// UTF-8 lines (information to stdout, warnings and errors to stderr), plus the
// log-message callback that in-game consoles and crash reporters listen to.
//
// Lines may carry rich-text markup (<color=...>, <b>, ...; see RichText.h).
// A stream that is a terminal shows it as ANSI colours and styles; a file or
// a pipe gets the text without the tags. Captures and callbacks receive the
// line exactly as written. A callback that throws is reported on stderr and
// the others still run.
//
// Thread safety: every operation may be called from any thread. Callbacks run
// on the thread that wrote the line, outside the console's lock, so a callback
// may itself write to the console (that nested line is not fed back to
// callbacks on the same thread, which would recurse without end).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Console {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Writes one line of the given type; Error, Assert and Exception go to
    // the error channel.
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    using Callback = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
    // Answers an id for RemoveLogMessageCallback.
    static int AddLogMessageCallback(Callback callback);
    static void RemoveLogMessageCallback(int id);

    // Whether lines also reach stdout/stderr (on by default). Tests that
    // expect many lines turn it off and read a Capture instead.
    static void SetEcho(bool echo);

    struct Entry {
        LogType Type;
        std::string Message;
        std::string StackTrace;
        std::thread::id Thread;
    };

    // Records every line written while it lives. Captures may nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<Entry> Entries() const;
        std::vector<std::string> Messages(LogType type) const;
        // True when some line of the given type contains `text`.
        bool Contains(std::string_view text, LogType type) const;
        bool Contains(std::string_view text) const;
        void Clear();

        struct Store;  // shared with the console, which appends to it

    private:
        std::shared_ptr<Store> _store;
    };
};

}  // namespace Engine
