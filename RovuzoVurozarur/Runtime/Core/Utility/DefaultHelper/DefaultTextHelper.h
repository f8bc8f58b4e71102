#pragma once
// The framework's own text helper: composite formatting into one reusable
// buffer per thread (created at 1024 characters, never shrunk), so a call
// allocates only its result and the argument conversions.
//
// Re-entrant: an argument whose text form itself formats (a TypeNamePair with
// a name) runs while the outer call fills the thread's buffer; such a nested
// call formats into a buffer of its own and leaves the outer one alone.
//
// Thread safety: no lock; each thread formats into its own buffer. Instances
// hold no state. Created by name ("RovuzoVurozarur.DefaultTextHelper").
#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace RovuzoVurozarur {

class DefaultTextHelper final : public Utility::Text::ITextHelper {
public:
    // Throws FrameworkException "Format is invalid." for a format of none.
    std::string Format(Utility::Text::FormatText format, std::span<const Utility::Text::FormatArg> args) override;

private:
    static constexpr int STRING_BUILDER_CAPACITY = 1024;
};

}  // namespace RovuzoVurozarur
