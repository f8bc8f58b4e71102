#include "RovuzoVurozarur/Runtime/Core/Utility/Text/FormatArg.h"

#include <typeinfo>

#include "Engine/Core/Demangle.h"

namespace RovuzoVurozarur::Utility::Text::Detail {

void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        out += "\xEF\xBF\xBD";  // a lone surrogate: the replacement character
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += "\xEF\xBF\xBD";  // beyond the last code point
    }
}

void AppendException(std::string& out, const std::exception& exception) {
    out += Engine::DottedName(typeid(exception));
    out += ": ";
    out += exception.what();
}

}  // namespace RovuzoVurozarur::Utility::Text::Detail
