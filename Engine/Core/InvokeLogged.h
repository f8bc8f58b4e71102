#pragma once
// Running a callback whose exceptions must not travel further: a listener, a
// queued continuation, a timer. InvokeLogged runs it and hands whatever
// escapes to the caller's `log`, which writes the site's own line; the loop
// around it then goes on with the next callback.
//
//   InvokeLogged(work, [](const std::exception* e) {
//       Console::Error(UnhandledExceptionText("a queued continuation", e));
//   });
//
// `log` receives the escaped std::exception, or null for anything else thrown.
// An exception thrown by `log` itself reaches the caller.
//
// Threading: no state of its own; it runs on the caller's thread.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

template <class Call, class Log>
void InvokeLogged(Call&& call, Log&& log) {
    try {
        std::forward<Call>(call)();
    } catch (const std::exception& e) {
        log(&e);
    } catch (...) {
        log(nullptr);
    }
}

// The same for an exception caught already: std::current_exception() in a
// handler, or one a task stored.
template <class Log>
void LogException(const std::exception_ptr& error, Log&& log) {
    InvokeLogged([&error] { std::rethrow_exception(error); }, std::forward<Log>(log));
}

// "Unhandled exception in <where>: <what>", or "Unhandled exception in
// <where>." when no std::exception escaped.
inline std::string UnhandledExceptionText(std::string_view where, const std::exception* e) {
    std::string text = "Unhandled exception in ";
    text += where;
    if (!e) return text += '.';
    return (text += ": ") += e->what();
}

}  // namespace Engine
