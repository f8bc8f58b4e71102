#pragma once
// A parameter value of an outside SDK's event call, and its text form as the
// call log records it (numbers without the locale, booleans as true/false).
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <variant>

namespace Vendors {

using Value = std::variant<std::string, int64_t, double, bool>;

inline std::string ToText(const Value& value) {
    struct Visit {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const { return fmt::format("{}", number); }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    };
    return std::visit(Visit{}, value);
}

}  // namespace Vendors
