#pragma once
// The format text of Utility::Text::Format and the logging facades.
//
// A format may be none (a null `const char*` or a default-constructed
// std::string_view), which the facades reject with "Format is invalid.";
// an empty text is a valid format that yields empty text.
#include <string>
#include <string_view>

namespace RovuzoVurozarur::Utility::Text {

class FormatText {
public:
    FormatText(const char* text) noexcept  // NOLINT: implicit, like a text parameter
        : _text(text ? std::string_view(text) : std::string_view()), _none(text == nullptr) {}
    FormatText(std::string_view text) noexcept : _text(text), _none(text.data() == nullptr) {}  // NOLINT
    FormatText(const std::string& text) noexcept : _text(text), _none(false) {}                 // NOLINT

    bool IsNone() const noexcept { return _none; }
    std::string_view View() const noexcept { return _text; }

private:
    std::string_view _text;
    bool _none;
};

}  // namespace RovuzoVurozarur::Utility::Text
