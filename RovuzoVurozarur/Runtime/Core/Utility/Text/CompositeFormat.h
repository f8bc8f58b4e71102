#pragma once
// The composite formatter: copies a format text and replaces each item
// "{index[,alignment][:specifier]}" with the text form of that argument
// (FormatArg.h). "{{" and "}}" stand for single braces. A positive alignment
// right-aligns the text in that many characters (code points), a negative one
// left-aligns it.
//
// A brace that opens or closes no item, or an index not below the number of
// arguments, throws Engine::FormatException. Thread safety: none needed; it
// touches only its arguments.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "RovuzoVurozarur/Runtime/Core/Utility/Text/FormatArg.h"

namespace RovuzoVurozarur::Utility::Text {

void AppendComposite(std::string& out, std::string_view format, std::span<const FormatArg> args);

std::string Composite(std::string_view format, std::span<const FormatArg> args);

// The plain composite formatting of `format` over the arguments, never
// routed through an installed text helper.
template <class... Args>
std::string PlainFormat(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{MakeFormatArg(args)...};
    return Composite(format, list);
}

}  // namespace RovuzoVurozarur::Utility::Text
