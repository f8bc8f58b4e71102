/*
 * Expands a composite format in one left-to-right pass, appending to the caller's string. The scan
 * jumps from brace to brace and copies the text between; for an item, a shared cursor moves
 * through index, alignment and specifier before the argument appends its own text. Errors throw
 * partway, so whatever was appended before them stays in the output.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/CompositeFormat.h"

#include "Engine/Core/Exception.h"
#include "Engine/Core/Utf8.h"

namespace RovuzoVurozarur::Utility::Text {
namespace {

// Indexes and alignments beyond this are format errors, as no text needs them.
constexpr size_t kLimit = 1000000;

[[noreturn]] void ThrowMalformed(size_t position) {
    throw Engine::FormatException("Format text is malformed at position " + std::to_string(position) + ".");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t ReadNumber(std::string_view format, size_t& i) {
    size_t value = 0;
    while (i < format.size() && IsDigit(format[i])) {
        value = value * 10 + static_cast<size_t>(format[i] - '0');
        // Checked after each digit, so value stays below 1000000 and the next multiplication by
        // ten cannot overflow.
        if (value >= kLimit) ThrowMalformed(i);
        ++i;
    }
    return value;
}

void SkipSpaces(std::string_view format, size_t& i) {
    while (i < format.size() && format[i] == ' ') ++i;
}

}  // namespace

void AppendComposite(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        size_t brace = format.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(format.substr(i));
            return;
        }
        out.append(format.substr(i, brace - i));
        i = brace + 1;
        if (format[brace] == '}') {
            if (i < n && format[i] == '}') {
                out += '}';
                ++i;
                continue;
            }
            ThrowMalformed(brace);
        }
        if (i < n && format[i] == '{') {
            out += '{';
            ++i;
            continue;
        }

        if (i >= n || !IsDigit(format[i])) ThrowMalformed(i);
        size_t index = ReadNumber(format, i);
        SkipSpaces(format, i);
        size_t width = 0;
        bool leftAlign = false;
        if (i < n && format[i] == ',') {
            ++i;
            SkipSpaces(format, i);
            if (i < n && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= n || !IsDigit(format[i])) ThrowMalformed(i);
            width = ReadNumber(format, i);
            SkipSpaces(format, i);
        }
        std::string_view specifier;
        if (i < n && format[i] == ':') {
            size_t start = ++i;
            // The specifier ends at the first '}', with no escape for braces inside it: in
            // "{0:x}}" the first brace closes the item and the second is then malformed.
            while (i < n && format[i] != '}') {
                if (format[i] == '{') ThrowMalformed(i);
                ++i;
            }
            specifier = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') ThrowMalformed(i);
        ++i;
        // Tested only once the whole item has parsed, so a syntax error in the item is reported
        // ahead of a bad index.
        if (index >= args.size())
            throw Engine::FormatException("Format item index " + std::to_string(index) +
                                          " is not below the argument count " + std::to_string(args.size()) + ".");

        // Marks where this argument's text begins, so padding is measured and placed around it
        // alone. With "{0,6}" and the text "42", four spaces go in at start; "{0,-6}" appends them
        // instead. Text longer than the width is kept whole.
        size_t start = out.size();
        args[index].AppendTo(out, specifier);
        if (width > 0) {
            size_t length = Engine::Utf8::Count(std::string_view(out).substr(start));
            if (length < width) {
                if (leftAlign)
                    out.append(width - length, ' ');
                else
                    out.insert(start, width - length, ' ');
            }
        }
    }
}

std::string Composite(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    AppendComposite(out, format, args);
    return out;
}

}  // namespace RovuzoVurozarur::Utility::Text
