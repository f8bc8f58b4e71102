#pragma once
// The system clipboard for text. Headless, the stand-in keeps it in the
// process, which is what the debugger's copy-a-value rows need.
//
// Thread safety: may be called from any thread.
#include <string>

namespace Engine {

class Clipboard {
public:
    static std::string Text();
    static void SetText(std::string text);
};

}  // namespace Engine
