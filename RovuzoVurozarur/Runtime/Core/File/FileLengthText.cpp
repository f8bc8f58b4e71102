// The display texts of byte counts (Utility::File). Quotients are taken in
// single precision, as the texts have always been shown.
#include <cmath>
#include <string>

#include "RovuzoVurozarur/Runtime/Core/File/File.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/NumberFormat.h"

namespace RovuzoVurozarur::Utility::File {
namespace {

constexpr float kPerUnit = 1.0f / 1024;

std::string TwoDecimals(float value) {
    std::string text;
    Text::AppendSingle(text, value, "F2");
    return text;
}

}  // namespace

std::string GetLengthString(std::int64_t length) {
    const float value = static_cast<float>(length);
    if (length < 1024) return Text::PlainFormat("{0} Bytes", length);
    if (length < 1024 * 1024) return Text::PlainFormat("{0:F2} KB", value * kPerUnit);
    if (length < 1024 * 1024 * 1024) return Text::PlainFormat("{0:F2} MB", value * kPerUnit * kPerUnit);
    return Text::PlainFormat("{0:F2} GB", value * kPerUnit * kPerUnit * kPerUnit);
}

std::string GetByteLengthString(std::int64_t byteLength) {
    static constexpr const char* kFormats[] = {"{0} KB", "{0} MB", "{0} GB", "{0} TB", "{0} PB", "{0} EB"};
    constexpr int kLargest = static_cast<int>(std::size(kFormats)) - 1;
    if (byteLength < 1024) return Text::Format("{0} Bytes", std::to_string(byteLength));
    int unit = 0;  // KB
    while (unit < kLargest && byteLength >= (std::int64_t{1} << (10 * (unit + 2)))) ++unit;
    const float value = static_cast<float>(byteLength) * std::ldexp(1.0f, -10 * (unit + 1));
    return Text::Format(kFormats[unit], TwoDecimals(value));
}

std::string FormatData(std::int64_t data) {
    if (data < 0) return "0B";
    if (data <= 1024) return std::to_string(data) + "B";
    if (data <= 1024 * 1024) return std::to_string(data >> 10) + "KB";
    // Whole megabytes of any size; a 32-bit count would wrap from 2 PiB on.
    return std::to_string(data >> 20) + "MB";
}

}  // namespace RovuzoVurozarur::Utility::File
