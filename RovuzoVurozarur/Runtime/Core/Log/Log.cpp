/*
 * Reports a failed assertion as a Fatal line made of a heading and the current call stack, one
 * frame per line. The stack is captured only on failure, so a condition that holds costs just the
 * test.
 */
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace RovuzoVurozarur::Log {
namespace {

// "symbol" of a "module(symbol+offset) [address]" entry, demangled when it can be.
std::string FrameText(const char* entry) {
    std::string text(entry);
    size_t open = text.find('(');
    size_t plus = text.find('+', open);
    // An entry without a symbol, such as "app(+0x1a) [0x4]", is returned whole.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    // For "app(_Z3foov+0x1a) [0x4]", open is 3 and plus is 11, so 7 characters are taken:
    // "_Z3foov", which demangles to "foo()". A plain C name does not demangle and is returned as
    // it stands.
    std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : mangled;
}

// One line per frame, the caller of Assert first.
[[gnu::noinline]] std::string CallStackText() {
    void* frames[64];
    int count = backtrace(frames, 64);
    // The array and its strings are one malloc block, so a single free releases both; on a null
    // result each frame prints as "?".
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string text;
    for (int i = 2; i < count; ++i) {  // skip this function and Assert
        if (!text.empty()) text += '\n';
        text += symbols ? FrameText(symbols.get()[i]) : std::string("?");
    }
    return text;
}

}  // namespace

void Assert(bool condition) {
    if (condition) return;
    Fatal(Utility::Text::Format("{0}\n{1}", "Assert Failed", CallStackText()));
}

void Assert(bool condition, std::string_view retStr) {
    if (condition) return;
    // No separator is added: "x" gives "Assert Failedx".
    Fatal(Utility::Text::Format("{0}\n{1}", "Assert Failed" + std::string(retStr), CallStackText()));
}

}  // namespace RovuzoVurozarur::Log
