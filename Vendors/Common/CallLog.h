#pragma once
// The record of every call our code made of a stand-in, in call order, with
// its arguments as texts and the thread it came from. Tests read it to see
// what reached the outside SDK (and what must never reach it).
//
// Threading: every member may be called from any thread; readers get copies.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace Vendors {

struct Call {
    std::string operation;
    std::vector<std::pair<std::string, std::string>> arguments;
    std::thread::id thread;

    // The argument's text; "" when the call has none of that name.
    std::string Argument(std::string_view name) const;
    bool HasArgument(std::string_view name) const;
};

class CallLog {
public:
    using Arguments = std::vector<std::pair<std::string, std::string>>;

    void Record(std::string operation, Arguments arguments = {});

    std::vector<Call> Calls() const;
    std::vector<Call> Calls(std::string_view operation) const;
    size_t Count(std::string_view operation) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
};

}  // namespace Vendors
