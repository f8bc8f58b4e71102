/*
 * Formats an SDKError as one line of text; code 7 shows as ErrorNotSupported, even when set as
 * NetworkHttpTimeoutError.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKError.h"

#include "RovuzoVurozarur/Runtime/Core/Utility/Text.h"

namespace DadodeZOZ::Core {

std::string SDKError::ToString() const {
    return RovuzoVurozarur::Utility::Text::Format("[SDKPluginError err({0}), channelErrno({1}), errmsg({2})]", err,
                                                  channelErrno, errmsg);
}

}  // namespace DadodeZOZ::Core
