#pragma once
// Utility::Converter: screen lengths between pixels, inches and centimetres
// by the screen density, and primitive values and texts to and from bytes,
// always little-endian.
//
// A byte span with no storage (a default std::span) counts as none, and so
// does a default std::string_view for a text. Argument checks of the writers
// throw FrameworkException with fixed texts; the readers and the encodings
// throw the engine's argument exceptions.
//
// Thread safety: any thread; ScreenDpi is atomic.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RovuzoVurozarur/Runtime/Core/Utility/TextEncoding.h"

namespace RovuzoVurozarur::Utility::Converter {

constexpr float INCHES_TO_CENTIMETERS = 2.54f;
constexpr float CENTIMETERS_TO_INCHES = 0.3937008f;
constexpr bool IsLittleEndian = true;

// Dots per inch; 0 until the root component sets it.
float ScreenDpi();
void SetScreenDpi(float dpi);

// Each throws "You must set screen DPI first." while ScreenDpi is 0 or less.
float GetCentimetersFromPixels(float pixels);
float GetPixelsFromCentimeters(float centimeters);
float GetInchesFromPixels(float pixels);
float GetPixelsFromInches(float inches);

template <class T>
concept Primitive = std::same_as<T, bool> || std::same_as<T, char16_t> || std::same_as<T, std::int16_t> ||
    std::same_as<T, std::uint16_t> || std::same_as<T, std::int32_t> || std::same_as<T, std::uint32_t> ||
    std::same_as<T, std::int64_t> || std::same_as<T, std::uint64_t> || std::same_as<T, float> ||
    std::same_as<T, double>;

// Writes the value's bytes (booleans as 1 or 0) into `buffer` from
// `startIndex` on and nothing else: "Buffer is invalid." for none, "Start
// index is invalid." when the value does not fit there.
template <Primitive T>
void GetBytes(T value, std::span<std::uint8_t> buffer, int startIndex = 0);
template <Primitive T>
std::vector<std::uint8_t> GetBytes(T value) {
    std::vector<std::uint8_t> bytes(sizeof(T));
    GetBytes(value, std::span<std::uint8_t>(bytes), 0);
    return bytes;
}

bool GetBoolean(std::span<const std::uint8_t> value, int startIndex = 0);
char16_t GetChar(std::span<const std::uint8_t> value, int startIndex = 0);
std::int16_t GetInt16(std::span<const std::uint8_t> value, int startIndex = 0);
std::uint16_t GetUInt16(std::span<const std::uint8_t> value, int startIndex = 0);
std::int32_t GetInt32(std::span<const std::uint8_t> value, int startIndex = 0);
std::uint32_t GetUInt32(std::span<const std::uint8_t> value, int startIndex = 0);
std::int64_t GetInt64(std::span<const std::uint8_t> value, int startIndex = 0);
std::uint64_t GetUInt64(std::span<const std::uint8_t> value, int startIndex = 0);
float GetSingle(std::span<const std::uint8_t> value, int startIndex = 0);
double GetDouble(std::span<const std::uint8_t> value, int startIndex = 0);

// Texts: "Value is invalid." for none, then "Encoding is invalid." for a null
// encoding. The writers into a buffer encode the whole text or nothing and
// answer the number of bytes written.
std::vector<std::uint8_t> GetBytes(std::string_view value);
std::vector<std::uint8_t> GetBytes(std::string_view value, const TextEncoding* encoding);
int GetBytes(std::string_view value, std::span<std::uint8_t> buffer, int startIndex = 0);
int GetBytes(std::string_view value, const TextEncoding* encoding, std::span<std::uint8_t> buffer, int startIndex = 0);

std::string GetString(std::span<const std::uint8_t> value);
std::string GetString(std::span<const std::uint8_t> value, const TextEncoding* encoding);
std::string GetString(std::span<const std::uint8_t> value, int startIndex, int length);
std::string GetString(std::span<const std::uint8_t> value, int startIndex, int length, const TextEncoding* encoding);

}  // namespace RovuzoVurozarur::Utility::Converter
