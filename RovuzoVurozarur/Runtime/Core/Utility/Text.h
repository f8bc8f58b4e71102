#pragma once
// Utility::Text: the framework's one entry point for building message texts
// from a format with "{0}"-style items (CompositeFormat.h) and 1 to 16
// arguments of any types (FormatArg.h lists their text forms).
//
// The formatting is pluggable: with a text helper installed every call goes to
// it, arguments still in their own types; with none, the plain composite
// formatting runs directly. The root component installs the helper named in
// its settings (DefaultTextHelper by default).
//
// Thread safety: Format may be called from any thread. The installed helper is
// read without a lock; a helper once installed stays alive until the process
// ends, so a call that picked it up just before a replacement finishes safely.
#include <array>
#include <memory>
#include <span>
#include <string>

#include "RovuzoVurozarur/Runtime/Core/Utility/Text/CompositeFormat.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/FormatArg.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/FormatText.h"

namespace RovuzoVurozarur::Utility::Text {

class ITextHelper {
public:
    virtual ~ITextHelper() = default;
    // The text of `format` over `args` (1 to 16 of them).
    virtual std::string Format(FormatText format, std::span<const FormatArg> args) = 0;
};

// Replaces the installed helper; null switches to the direct path.
void SetTextHelper(std::shared_ptr<ITextHelper> textHelper);

namespace Detail {
std::string Dispatch(FormatText format, std::span<const FormatArg> args);
}

// Throws FrameworkException "Format is invalid." for a format of none, before
// any helper is reached; format errors of the text itself reach the caller as
// Engine::FormatException.
template <class... Args>
std::string Format(FormatText format, const Args&... args) {
    static_assert(sizeof...(Args) >= 1 && sizeof...(Args) <= 16, "Format takes 1 to 16 arguments");
    const std::array<FormatArg, sizeof...(Args)> list{MakeFormatArg(args)...};
    return Detail::Dispatch(format, list);
}

}  // namespace RovuzoVurozarur::Utility::Text
