/*
 * Keeps calls in one list guarded by a mutex; Record appends, and the readers filter or count
 * under the same lock and return results that later calls cannot change.
 */
#include "Vendors/Common/CallLog.h"

#include <algorithm>

namespace Vendors {

std::string Call::Argument(std::string_view name) const {
    // The first match wins if a name occurs twice. An argument with empty text also gives "", so
    // HasArgument is needed to tell the two apart.
    for (const auto& [key, value] : arguments)
        if (key == name) return value;
    return {};
}

bool Call::HasArgument(std::string_view name) const {
    return std::any_of(arguments.begin(), arguments.end(), [&](const auto& entry) { return entry.first == name; });
}

void CallLog::Record(std::string operation, Arguments arguments) {
    std::lock_guard lock(_mutex);
    // The thread id is read here, so Record has to run on the calling thread itself.
    _calls.push_back(Call{std::move(operation), std::move(arguments), std::this_thread::get_id()});
}

std::vector<Call> CallLog::Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

std::vector<Call> CallLog::Calls(std::string_view operation) const {
    std::lock_guard lock(_mutex);
    std::vector<Call> found;
    for (const auto& call : _calls)
        if (call.operation == operation) found.push_back(call);
    return found;
}

size_t CallLog::Count(std::string_view operation) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(
        std::count_if(_calls.begin(), _calls.end(), [&](const Call& call) { return call.operation == operation; }));
}

void CallLog::Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

}  // namespace Vendors
