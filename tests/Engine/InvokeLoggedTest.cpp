/*
 * Checks that InvokeLogged stops an escaping exception and hands it to a log callback, that
 * LogException does so for a stored one, and how the report text is worded.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Engine/Core/InvokeLogged.h"

namespace {

// What `log` was given: the message, "null" for a non-standard exception, "" when not called.
template <class Call>
std::string Logged(Call call) {
    std::string logged;
    // The message is copied inside the callback, so nothing depends on the exception living any
    // longer.
    Engine::InvokeLogged(call, [&](const std::exception* e) { logged = e ? e->what() : "null"; });
    return logged;
}

TEST(InvokeLogged, HandsTheEscapedExceptionToTheLogAndStopsIt) {
    EXPECT_EQ(Logged([] {}), "");
    EXPECT_EQ(Logged([] { throw std::runtime_error("boom"); }), "boom");
    // An int is no std::exception, so the callback gets a null pointer.
    EXPECT_EQ(Logged([] { throw 42; }), "null");
}

TEST(InvokeLogged, LogExceptionReadsAStoredException) {
    std::string logged;
    Engine::LogException(std::make_exception_ptr(std::logic_error("stored")),
                         [&](const std::exception* e) { logged = e ? e->what() : "null"; });
    EXPECT_EQ(logged, "stored");
}

TEST(InvokeLogged, UnhandledTextEndsWithTheMessageOrAPeriod) {
    const std::runtime_error error("it broke");
    EXPECT_EQ(Engine::UnhandledExceptionText("a queued continuation", &error),
              "Unhandled exception in a queued continuation: it broke");
    // With no exception to quote, the sentence closes with a period instead of a colon and
    // message.
    EXPECT_EQ(Engine::UnhandledExceptionText("a queued continuation", nullptr),
              "Unhandled exception in a queued continuation.");
}

}  // namespace
