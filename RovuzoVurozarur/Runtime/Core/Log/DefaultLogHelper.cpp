/*
 * Turns a level and a message into one rich-text line and sends it to the console channel for that
 * level, or throws it for Fatal. Log maps the framework level to the helper's own ELogLevel, and
 * WriteLine filters, builds and delivers the line. The text buffer is shared by all threads, so it
 * is touched only under its mutex, and delivery works on a private copy.
 */
#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"

#include <mutex>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur {
namespace {

// Both views point at string literals, so a LineFormat can be copied and kept freely.
struct LineFormat {
    std::string_view prefix, suffix;  // around the message text
};

LineFormat FormatOf(DefaultLogHelper::ELogLevel level) {
    using E = DefaultLogHelper::ELogLevel;
    switch (level) {
        case E::Info: return {"<color=#CFCFCF><b>[INFO] \u25BA </b></color> - <color=#CFCFCF>", "</color>"};
        case E::Debug: return {"<color=#CFCFCF><b>[Debug] \u25BA </b></color> - <color=#00FF18>", "</color>"};
        case E::Warning: return {"<color=#FF9400><b>[WARNING] \u25BA </b></color> - <color=yellow>", "</color>"};
        case E::Error: return {"<color=red><b>[ERROR] \u25BA </b></color> - <color=red>", "</color>"};
        case E::Exception: return {"<color=red><b>[EXCEPTION] \u25BA </b></color> - <color=red>", "</color>"};
        // Has no format of its own; WriteLine returns before asking for one.
        case E::Assert: break;
    }
    return {};
}

struct SharedBuffer {
    std::mutex mutex;
    std::string text;
};

SharedBuffer& Buffer() {
    static auto* buffer = [] {
        auto* b = new SharedBuffer();  // leaked: logging may run during static destruction
        // Room for usual lines up front, so appending to the reused buffer seldom allocates.
        b->text.reserve(1024);
        return b;
    }();
    return *buffer;
}

}  // namespace

ENGINE_REGISTER_CLASS(DefaultLogHelper, FrameworkLog::ILogHelper);

void DefaultLogHelper::Log(FrameworkLogLevel level, std::string_view message) {
    switch (level) {
        case FrameworkLogLevel::Debug:
            // The message gets its own colour tag inside the one FormatOf puts around Debug lines,
            // so the inner grey applies to the text.
            WriteLine(ELogLevel::Debug, Utility::Text::Format("<color=#888888>{0}</color>", message));
            return;
        case FrameworkLogLevel::Info: WriteLine(ELogLevel::Info, message); return;
        case FrameworkLogLevel::Warning: WriteLine(ELogLevel::Warning, message); return;
        case FrameworkLogLevel::Error: WriteLine(ELogLevel::Error, message); return;
        case FrameworkLogLevel::Fatal: WriteLine(ELogLevel::Exception, message); return;
    }
    // Reached only by a value outside the enum, since each case above returns.
    throw FrameworkException(std::string(message));
}

void DefaultLogHelper::WriteLine(ELogLevel level, std::string_view text) {
    // The comparison uses ELogLevel numbers, where Info (0) is below Debug (1), the reverse of
    // FrameworkLogLevel: a filter of Debug would drop Info and keep Debug. At the present Info,
    // only Assert is dropped.
    if (level < FILTER_LEVEL || level == ELogLevel::Assert) return;
    LineFormat format = FormatOf(level);
    std::string line;
    {
        SharedBuffer& buffer = Buffer();
        std::lock_guard lock(buffer.mutex);
        buffer.text.clear();
        buffer.text.append(format.prefix).append(text).append(format.suffix);
        // Copied while the lock is held, because another thread may clear the buffer as soon as it
        // is released.
        line = buffer.text;
    }
    switch (level) {
        case ELogLevel::Info:
        case ELogLevel::Debug: Engine::Console::Info(line); break;
        case ELogLevel::Warning: Engine::Console::Warning(line); break;
        case ELogLevel::Error: Engine::Console::Error(line); break;
        case ELogLevel::Exception: throw Engine::Exception(line);
        case ELogLevel::Assert: break;
    }
}

}  // namespace RovuzoVurozarur
