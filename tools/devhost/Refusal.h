#pragma once
// A backend call refused with a code of the backend's error table and the
// text for "x-err-msg".
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/ProtocolTypes.h"

namespace DevHostTool {

struct Refusal {
    DadodeZOZ::API::Error code;
    std::string message;
};

}  // namespace DevHostTool
