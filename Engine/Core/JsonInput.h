#pragma once
// Reading JSON that comes from outside (answers, stored files, settings):
// text parsed under a nesting limit, and numbers read into a C++ type only
// when they fit it.
//
// Every later use of a parsed document (copies, typed reads, dumps)
// recurses once per level of nesting, so text nesting arrays and objects
// deeper than MaxJsonDepth is refused while it is parsed, before anything
// recurses over it.
//
// nlohmann's get<T>() converts a number to an arithmetic type with a plain
// cast: 1e300 read as an int is undefined, -1 read as an unsigned is a huge
// value. JsonNumber refuses a number outside T's range instead; a floating
// value read as an integer is truncated toward zero as get<T>() does.
//
// Thread safe: no shared state.
#include <cmath>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine {

inline constexpr int MaxJsonDepth = 256;

// nlohmann::json::parse_error for text that is not JSON;
// Engine::FormatException "JSON text nests deeper than 256 levels." for
// text that nests deeper.
nlohmann::json ParseJsonWithinDepth(std::string_view text);

// Whether the number `value` converts to T without leaving T's range.
template <class T>
    requires std::is_arithmetic_v<T> &&(!std::same_as<T, bool>)bool JsonNumberFits(const nlohmann::json& value) {
        using Limits = std::numeric_limits<T>;
        if (!value.is_number()) return true;  // get<T>() decides what else reads as T
        if constexpr (std::floating_point<T>) {
            const double number = value.get<double>();
            return std::isfinite(number) && std::fabs(number) <= static_cast<double>(Limits::max());
        } else {
            if (value.is_number_unsigned()) return std::in_range<T>(value.get<std::uint64_t>());
            if (value.is_number_integer()) return std::in_range<T>(value.get<std::int64_t>());
            const double number = value.get<double>();
            if (!std::isfinite(number)) return false;
            // Both bounds are powers of two, so exact as doubles.
            const double truncated = std::trunc(number);
            return truncated >= static_cast<double>(Limits::min()) && truncated < std::ldexp(1.0, Limits::digits);
        }
    }

    // `value` read as T like get<T>(); nlohmann::json::out_of_range (406) naming
    // the number when it does not fit T.
    template <class T>
        requires std::is_arithmetic_v<T> &&(!std::same_as<T, bool>)T JsonNumber(const nlohmann::json& value) {
            if (!JsonNumberFits<T>(value))
                throw nlohmann::json::out_of_range::create(406, "the number " + value.dump() + " is out of range",
                                                           &value);
            return value.get<T>();
        }

}  // namespace Engine
