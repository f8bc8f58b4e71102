#pragma once
// How a stand-in answers one call: normally, with the vendor's error, or not
// at all; after how long; on which thread. Each stand-in has its own default
// delay and thread per operation (the ones its real SDK shows); a script
// overrides them per call or per operation.
//
//   script.Queue("Purchase", Outcome::Fail(4, "user cancelled").After(50ms));
//   script.Set("LoadInterstitial", Outcome::NoAnswer());
//   script.SetDelay(0ms);  // fast tests: every unscripted answer at once
#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace Vendors {

// Where an answer reaches our code: the SDK's own worker thread, or the
// engine's main thread (posted to the stage queue, run at a later Update).
enum class Delivery { SdkThread, MainThread };

// An error as the vendor reports it: its code and its message.
struct Error {
    int code = 0;
    std::string message;
};

struct Outcome {
    std::optional<Error> failure;  // answer with this error instead
    bool silent = false;           // never answer
    std::optional<std::chrono::milliseconds> delay;
    std::optional<Delivery> delivery;

    static Outcome Answer() { return {}; }
    static Outcome Fail(int code, std::string message) {
        Outcome outcome;
        outcome.failure = Error{code, std::move(message)};
        return outcome;
    }
    static Outcome NoAnswer() {
        Outcome outcome;
        outcome.silent = true;
        return outcome;
    }
    Outcome After(std::chrono::milliseconds wait) const {
        Outcome copy = *this;
        copy.delay = wait;
        return copy;
    }
    Outcome On(Delivery where) const {
        Outcome copy = *this;
        copy.delivery = where;
        return copy;
    }
};

// An outcome with its delay and thread settled, as a stand-in acts on it.
struct Resolved {
    std::optional<Error> failure;
    bool silent = false;
    std::chrono::milliseconds delay{0};
    Delivery delivery = Delivery::SdkThread;
};

}  // namespace Vendors
