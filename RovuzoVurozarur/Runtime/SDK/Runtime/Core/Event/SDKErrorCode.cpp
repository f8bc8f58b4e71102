/*
 * Turns an error code into its member name. The switch has no default, so a compiler that checks
 * enum switches can report a new member left without a case.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/SDKErrorCode.h"

namespace DadodeZOZ::Core {

std::string_view EnumName(SDKErrorCode code) {
    switch (code) {
        case SDKErrorCode::ErrorSuccess: return "ErrorSuccess";
        case SDKErrorCode::ErrorHasInProgress: return "ErrorHasInProgress";
        case SDKErrorCode::ErrorNetworkError: return "ErrorNetworkError";
        case SDKErrorCode::ErrorUserCanceled: return "ErrorUserCanceled";
        case SDKErrorCode::ErrorParameterError: return "ErrorParameterError";
        case SDKErrorCode::ErrorUnknown: return "ErrorUnknown";
        case SDKErrorCode::ErrorPluginMalformed: return "ErrorPluginMalformed";
        // Covers NetworkHttpTimeoutError too: both have the value 7, and a second case with that
        // value would not compile.
        case SDKErrorCode::ErrorNotSupported: return "ErrorNotSupported";
        case SDKErrorCode::ErrorChannelError: return "ErrorChannelError";
        case SDKErrorCode::ErrorNotInitialize: return "ErrorNotInitialize";
        case SDKErrorCode::ErrorNotLogin: return "ErrorNotLogin";
        case SDKErrorCode::ErrorTargetNotFound: return "ErrorTargetNotFound";
        case SDKErrorCode::ErrorDelayed: return "ErrorDelayed";
        case SDKErrorCode::ErrorNotReady: return "ErrorNotReady";
        case SDKErrorCode::ErrorAppleCredentialsRevoked: return "ErrorAppleCredentialsRevoked";
        case SDKErrorCode::NetworkTokenExpireError: return "NetworkTokenExpireError";
        case SDKErrorCode::NetworkRefreshTokenExpireError: return "NetworkRefreshTokenExpireError";
    }
    // Reached only by a number without a member, such as 11 cast to the enum; the empty result
    // tells the caller there is no name.
    return {};
}

}  // namespace DadodeZOZ::Core
