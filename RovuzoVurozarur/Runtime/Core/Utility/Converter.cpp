/*
 * Converts lengths through one shared density value and moves primitive values and texts into and
 * out of byte spans. Each primitive is handled as an unsigned integer of its own width, which two
 * templates shift out to bytes or in from them, lowest byte first, so the layout does not depend
 * on the host's byte order. The text functions check their arguments and leave the encoding itself
 * to a TextEncoding, UTF-8 when the caller names none.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/Converter.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "Engine/Core/Exception.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur::Utility::Converter {
namespace {

// Relaxed access is enough because no other data is published together with this value.
std::atomic<float> s_screenDpi{0};

float RequireDpi() {
    // Loaded once, so the value tested is the value returned even if another thread sets a new one
    // in between.
    float dpi = s_screenDpi.load(std::memory_order_relaxed);
    if (dpi <= 0) throw FrameworkException("You must set screen DPI first.");
    return dpi;
}

// True when `width` bytes from `startIndex` lie inside `size` bytes.
bool Fits(size_t size, int startIndex, size_t width) {
    // Subtracting avoids the overflow that startIndex + width could cause, and the second test
    // keeps the subtraction from wrapping. With size 8, start 6 and width 4, only 2 bytes remain
    // and the answer is false; width 0 at start 8 fits.
    return startIndex >= 0 && static_cast<size_t>(startIndex) <= size &&
           size - static_cast<size_t>(startIndex) >= width;
}

template <class U>
void WriteLittleEndian(U bits, std::span<std::uint8_t> buffer, int startIndex) {
    if (!buffer.data()) throw FrameworkException("Buffer is invalid.");
    // Both checks come before the first write, so a failed call leaves the buffer untouched.
    if (!Fits(buffer.size(), startIndex, sizeof(U))) throw FrameworkException("Start index is invalid.");
    // The 32-bit value 0x01020304 is stored as 04 03 02 01.
    for (size_t i = 0; i < sizeof(U); ++i)
        buffer[static_cast<size_t>(startIndex) + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <class U>
U ReadLittleEndian(std::span<const std::uint8_t> value, int startIndex) {
    if (!value.data()) throw Engine::ArgumentNullException("Value cannot be none.");
    // Two different errors follow. For a 4-byte value in a 4-byte array, start 4 is outside the
    // array and fails here, while start 2 is inside it but leaves too few bytes and fails in the
    // next check.
    if (startIndex < 0 || static_cast<size_t>(startIndex) >= value.size())
        throw Engine::ArgumentOutOfRangeException("Start index is outside the array.");
    if (!Fits(value.size(), startIndex, sizeof(U)))
        throw Engine::ArgumentException("The array holds fewer bytes than the value needs from the start index.");
    U bits = 0;
    // The byte is widened to U before the shift; left as an int, it could not be shifted by the 32
    // or more bits an 8-byte value needs.
    for (size_t i = 0; i < sizeof(U); ++i)
        bits |= static_cast<U>(value[static_cast<size_t>(startIndex) + i]) << (8 * i);
    return bits;
}

const TextEncoding* Checked(std::string_view value, const TextEncoding* encoding) {
    // Tests for storage, not length, so an empty literal passes and is encoded as an empty text.
    if (!value.data()) throw FrameworkException("Value is invalid.");
    if (!encoding) throw FrameworkException("Encoding is invalid.");
    return encoding;
}

const TextEncoding* Checked(std::span<const std::uint8_t> value, const TextEncoding* encoding) {
    // The span of an empty vector may have no storage, and then it counts as none here.
    if (!value.data()) throw FrameworkException("Value is invalid.");
    if (!encoding) throw FrameworkException("Encoding is invalid.");
    return encoding;
}

}  // namespace

float ScreenDpi() { return s_screenDpi.load(std::memory_order_relaxed); }
void SetScreenDpi(float dpi) { s_screenDpi.store(dpi, std::memory_order_relaxed); }

// At 96 dots per inch, 96 pixels give 96 * 2.54 / 96 = 2.54 centimetres.
float GetCentimetersFromPixels(float pixels) { return pixels * INCHES_TO_CENTIMETERS / RequireDpi(); }
float GetPixelsFromCentimeters(float centimeters) { return centimeters * CENTIMETERS_TO_INCHES * RequireDpi(); }
float GetInchesFromPixels(float pixels) { return pixels / RequireDpi(); }
float GetPixelsFromInches(float inches) { return RequireDpi() * inches; }

template <Primitive T>
void GetBytes(T value, std::span<std::uint8_t> buffer, int startIndex) {
    // Booleans need their own branch because std::make_unsigned_t does not accept bool.
    if constexpr (std::is_same_v<T, bool>) {
        WriteLittleEndian<std::uint8_t>(value ? 1 : 0, buffer, startIndex);
    } else if constexpr (std::is_same_v<T, float>) {
        // Keeps the bit pattern, where a plain cast would convert the number: 1.0f is 0x3F800000
        // and is stored as 00 00 80 3F.
        WriteLittleEndian(std::bit_cast<std::uint32_t>(value), buffer, startIndex);
    } else if constexpr (std::is_same_v<T, double>) {
        WriteLittleEndian(std::bit_cast<std::uint64_t>(value), buffer, startIndex);
    } else {
        // Negative values keep their two's complement bits: the 16-bit value -2 becomes 0xFFFE and
        // is stored as FE FF.
        WriteLittleEndian(static_cast<std::make_unsigned_t<T>>(value), buffer, startIndex);
    }
}

// The header only declares this template, so each type of the Primitive concept needs an
// instantiation here; without one, callers fail to link.
template void GetBytes(bool, std::span<std::uint8_t>, int);
template void GetBytes(char16_t, std::span<std::uint8_t>, int);
template void GetBytes(std::int16_t, std::span<std::uint8_t>, int);
template void GetBytes(std::uint16_t, std::span<std::uint8_t>, int);
template void GetBytes(std::int32_t, std::span<std::uint8_t>, int);
template void GetBytes(std::uint32_t, std::span<std::uint8_t>, int);
template void GetBytes(std::int64_t, std::span<std::uint8_t>, int);
template void GetBytes(std::uint64_t, std::span<std::uint8_t>, int);
template void GetBytes(float, std::span<std::uint8_t>, int);
template void GetBytes(double, std::span<std::uint8_t>, int);

bool GetBoolean(std::span<const std::uint8_t> value, int startIndex) {
    // Any non-zero byte reads as true, not just the 1 that GetBytes writes.
    return ReadLittleEndian<std::uint8_t>(value, startIndex) != 0;
}
char16_t GetChar(std::span<const std::uint8_t> value, int startIndex) {
    return static_cast<char16_t>(ReadLittleEndian<std::uint16_t>(value, startIndex));
}
std::int16_t GetInt16(std::span<const std::uint8_t> value, int startIndex) {
    // The cast back restores the sign: bytes FE FF read as 0xFFFE and become -2.
    return static_cast<std::int16_t>(ReadLittleEndian<std::uint16_t>(value, startIndex));
}
std::uint16_t GetUInt16(std::span<const std::uint8_t> value, int startIndex) {
    return ReadLittleEndian<std::uint16_t>(value, startIndex);
}
std::int32_t GetInt32(std::span<const std::uint8_t> value, int startIndex) {
    return static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(value, startIndex));
}
std::uint32_t GetUInt32(std::span<const std::uint8_t> value, int startIndex) {
    return ReadLittleEndian<std::uint32_t>(value, startIndex);
}
std::int64_t GetInt64(std::span<const std::uint8_t> value, int startIndex) {
    return static_cast<std::int64_t>(ReadLittleEndian<std::uint64_t>(value, startIndex));
}
std::uint64_t GetUInt64(std::span<const std::uint8_t> value, int startIndex) {
    return ReadLittleEndian<std::uint64_t>(value, startIndex);
}
float GetSingle(std::span<const std::uint8_t> value, int startIndex) {
    return std::bit_cast<float>(ReadLittleEndian<std::uint32_t>(value, startIndex));
}
double GetDouble(std::span<const std::uint8_t> value, int startIndex) {
    return std::bit_cast<double>(ReadLittleEndian<std::uint64_t>(value, startIndex));
}

std::vector<std::uint8_t> GetBytes(std::string_view value) { return GetBytes(value, &TextEncoding::UTF8()); }

std::vector<std::uint8_t> GetBytes(std::string_view value, const TextEncoding* encoding) {
    return Checked(value, encoding)->GetBytes(value);
}

int GetBytes(std::string_view value, std::span<std::uint8_t> buffer, int startIndex) {
    return GetBytes(value, &TextEncoding::UTF8(), buffer, startIndex);
}

int GetBytes(std::string_view value, const TextEncoding* encoding, std::span<std::uint8_t> buffer, int startIndex) {
    // Encoded into a temporary first, because the byte count must be known before the buffer is
    // checked or changed.
    std::vector<std::uint8_t> bytes = Checked(value, encoding)->GetBytes(value);
    // A buffer without storage is accepted when there is nothing to write; the start index must
    // then be 0, and the result is 0.
    if (!buffer.data() && !bytes.empty()) throw Engine::ArgumentNullException("Buffer cannot be none.");
    // Unlike in the readers, an index equal to the size passes, so an empty text can be written at
    // the very end.
    if (startIndex < 0 || static_cast<size_t>(startIndex) > buffer.size())
        throw Engine::ArgumentOutOfRangeException("Start index is outside the buffer.");
    if (!Fits(buffer.size(), startIndex, bytes.size()))
        throw Engine::ArgumentException("The buffer is too small for the encoded text.");
    // The guard keeps null pointers away from memcpy, which does not allow them even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(buffer.data() + startIndex, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

std::string GetString(std::span<const std::uint8_t> value) { return GetString(value, &TextEncoding::UTF8()); }

std::string GetString(std::span<const std::uint8_t> value, const TextEncoding* encoding) {
    return Checked(value, encoding)->GetString(value);
}

std::string GetString(std::span<const std::uint8_t> value, int startIndex, int length) {
    return GetString(value, startIndex, length, &TextEncoding::UTF8());
}

std::string GetString(std::span<const std::uint8_t> value, int startIndex, int length, const TextEncoding* encoding) {
    // Called only for its exceptions; the encoding it returns is not needed.
    Checked(value, encoding);
    // A negative length must be stopped before the cast to size_t below, which would turn it into
    // a huge number.
    if (startIndex < 0 || length < 0)
        throw Engine::ArgumentOutOfRangeException("Start index and length must not be negative.");
    if (!Fits(value.size(), startIndex, static_cast<size_t>(length)))
        throw Engine::ArgumentOutOfRangeException("Start index and length lie outside the array.");
    // The range counts bytes, not characters, so a cut inside a multi-byte character hands the
    // encoding an incomplete sequence.
    return encoding->GetString(value.subspan(static_cast<size_t>(startIndex), static_cast<size_t>(length)));
}

}  // namespace RovuzoVurozarur::Utility::Converter
