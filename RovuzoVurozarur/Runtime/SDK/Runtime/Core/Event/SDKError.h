#pragma once
#include <string>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKErrorCode.h"

namespace DadodeZOZ::Core {

// A failure as the login providers report it: the SDK's code, the outside
// provider's own error number and a message.
class SDKError {
public:
    SDKError() = default;
    SDKError(SDKErrorCode errorNo, int channelErrorNo, std::string msg)
        : err(errorNo), channelErrno(channelErrorNo), errmsg(std::move(msg)) {}

    // "[SDKPluginError err(<member name>), channelErrno(<n>), errmsg(<message>)]"
    std::string ToString() const;

    SDKErrorCode err = SDKErrorCode::ErrorSuccess;
    int channelErrno = 0;
    std::string errmsg;
};

}  // namespace DadodeZOZ::Core
