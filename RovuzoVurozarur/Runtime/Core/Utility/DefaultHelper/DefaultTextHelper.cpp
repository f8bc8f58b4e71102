#include "RovuzoVurozarur/Runtime/Core/Utility/DefaultHelper/DefaultTextHelper.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {
namespace {

struct ThreadBuffer {
    std::string text;
    bool inUse = false;
};

thread_local ThreadBuffer s_CachedStringBuilder;

}  // namespace

ENGINE_REGISTER_CLASS(DefaultTextHelper, Utility::Text::ITextHelper);

std::string DefaultTextHelper::Format(Utility::Text::FormatText format,
                                      std::span<const Utility::Text::FormatArg> args) {
    if (format.IsNone()) throw FrameworkException("Format is invalid.");
    ThreadBuffer& buffer = s_CachedStringBuilder;
    if (buffer.inUse) return Utility::Text::Composite(format.View(), args);  // nested: keep off the outer text

    struct InUse {
        ThreadBuffer& buffer;
        explicit InUse(ThreadBuffer& b) : buffer(b) { buffer.inUse = true; }
        ~InUse() { buffer.inUse = false; }
    } inUse(buffer);
    if (buffer.text.capacity() < STRING_BUILDER_CAPACITY) buffer.text.reserve(STRING_BUILDER_CAPACITY);
    buffer.text.clear();
    Utility::Text::AppendComposite(buffer.text, format.View(), args);
    return buffer.text;
}

}  // namespace RovuzoVurozarur
