#pragma once
// How one argument of Utility::Text::Format becomes text.
//
// Arguments travel to the formatter, and to an installed text helper, as
// FormatArg values: a pointer to the caller's argument and the function that
// appends its text form. Nothing is turned into text before the text is
// built, and building the argument list allocates nothing.
//
// Text forms, after the format specifier of the item (may be empty):
//   bool                  "True" / "False"
//   integers, floats      NumberFormat.h ("D", "x2", "F2", "N2", "P0", "#0.00", ...);
//                         signed and unsigned char are numbers (bytes)
//   char, char16_t, char32_t  the character
//   enumerations          the member name from `std::string_view EnumName(E)`,
//                         found beside E by argument-dependent lookup; the
//                         number when there is no such function or it answers
//                         empty (an undefined value); "D" and "X" give the number
//   texts                 as they are; a null `const char*` is empty
//   date-times            DateTimeFormat.h (system_clock points in UTC, local_time as is)
//   std::optional, raw and smart pointers, nullptr   empty when none, else the value's form
//   exceptions            "Full.Type.Name: message"
//   objects               `ToString(std::string_view specifier)` or `ToString()`
//   other types fmt can format, with "{}"
// A type can take over its form by specialising TextForm<T> with
//   static void Append(std::string& out, const T& value, std::string_view specifier);
#include <fmt/format.h>

#include <concepts>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "Engine/Core/Exception.h"
#include "Engine/Core/Utf8.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/DateTimeFormat.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/NumberFormat.h"

namespace RovuzoVurozarur::Utility::Text {

template <class T>
struct TextForm;

struct FormatArg {
    const void* value;
    void (*append)(std::string& out, const void* value, std::string_view specifier);

    void AppendTo(std::string& out, std::string_view specifier) const { append(out, value, specifier); }
};

namespace Detail {

template <class>
inline constexpr bool kNoTextForm = false;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
struct TimePointKind {
    static constexpr bool known = false;
};
template <class D>
struct TimePointKind<std::chrono::time_point<std::chrono::system_clock, D>> {
    static constexpr bool known = true;
    static constexpr bool utc = true;
};
template <class D>
struct TimePointKind<std::chrono::time_point<std::chrono::local_t, D>> {
    static constexpr bool known = true;
    static constexpr bool utc = false;
};

void AppendException(std::string& out, const std::exception& exception);

template <class E>
void AppendEnum(std::string& out, E value, std::string_view specifier) {
    using Underlying = std::underlying_type_t<E>;
    bool byName = specifier.empty() || specifier == "G" || specifier == "g" || specifier == "F" || specifier == "f";
    if (byName) {
        if constexpr (requires {
                          { EnumName(value) } -> std::convertible_to<std::string_view>;
                      }) {
            std::string_view name = EnumName(value);
            if (!name.empty()) {
                out += name;
                return;
            }
        }
        specifier = {};
    } else if (specifier == "X" || specifier == "x") {
        // Hexadecimal shows every digit of the underlying width: "X2" to "X16".
        constexpr int width = sizeof(Underlying) * 2;
        static constexpr char kUpper[] = {'X', width >= 10 ? '1' : char('0' + width),
                                          width >= 10 ? char('0' + width - 10) : '\0', '\0'};
        static constexpr char kLower[] = {'x', kUpper[1], kUpper[2], '\0'};
        specifier = specifier == "X" ? std::string_view(kUpper) : std::string_view(kLower);
    } else if (specifier != "D" && specifier != "d") {
        throw Engine::FormatException("Format specifier '" + std::string(specifier) + "' is invalid.");
    }
    auto number = static_cast<Underlying>(value);
    if constexpr (std::is_signed_v<Underlying>)
        AppendSigned(out, number, sizeof(Underlying), specifier);
    else
        AppendUnsigned(out, number, sizeof(Underlying), specifier);
}

}  // namespace Detail

// Appends the text form of `value` under `specifier`.
template <class T>
void AppendText(std::string& out, const T& value, std::string_view specifier = {}) {
    if constexpr (requires { TextForm<T>::Append(out, value, specifier); }) {
        TextForm<T>::Append(out, value, specifier);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        out += value;
    } else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>) {
        Engine::Utf8::Append(out, value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendSigned(out, value, sizeof(T), specifier);
    } else if constexpr (std::is_integral_v<T>) {
        AppendUnsigned(out, value, sizeof(T), specifier);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendSingle(out, value, specifier);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendDouble(out, static_cast<double>(value), specifier);
    } else if constexpr (std::is_enum_v<T>) {
        Detail::AppendEnum(out, value, specifier);
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
        out.append(value, strnlen(value, std::extent_v<T>));
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (value) out += value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        // none: empty text
    } else if constexpr (Detail::IsOptional<T>::value) {
        if (value) AppendText(out, *value, specifier);
    } else if constexpr (Detail::TimePointKind<T>::known) {
        AppendDateTime(out, ToCivilTime(value, Detail::TimePointKind<T>::utc), specifier);
    } else if constexpr (requires {
                             { value.ToString(specifier) } -> std::convertible_to<std::string_view>;
                         }) {
        out += value.ToString(specifier);
    } else if constexpr (requires {
                             { value.ToString() } -> std::convertible_to<std::string_view>;
                         }) {
        out += value.ToString();
    } else if constexpr (std::is_base_of_v<std::exception, T>) {
        Detail::AppendException(out, value);
    } else if constexpr ((std::is_pointer_v<T> && !std::is_void_v<std::remove_pointer_t<T>>) ||
                         Detail::IsSmartPointer<T>::value) {
        if (value) AppendText(out, *value, specifier);
    } else if constexpr (fmt::is_formattable<T>::value) {
        fmt::format_to(std::back_inserter(out), "{}", value);
    } else {
        static_assert(Detail::kNoTextForm<T>,
                      "no text form: give the type ToString() or specialise Utility::Text::TextForm");
    }
}

// The text form of `value` with no specifier.
template <class T>
std::string ToText(const T& value) {
    std::string text;
    AppendText(text, value);
    return text;
}

template <class T>
FormatArg MakeFormatArg(const T& value) {
    return FormatArg{&value, [](std::string& out, const void* p, std::string_view specifier) {
                         AppendText(out, *static_cast<const T*>(p), specifier);
                     }};
}

}  // namespace RovuzoVurozarur::Utility::Text
