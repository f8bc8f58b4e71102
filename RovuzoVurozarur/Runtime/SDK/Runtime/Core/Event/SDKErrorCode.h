#pragma once
#include <cstdint>
#include <string_view>

namespace DadodeZOZ::Core {

// Error numbers of the SDK's own failures. Two members share 7; none has 11.
enum class SDKErrorCode : std::int32_t {
    ErrorSuccess = 0,
    ErrorHasInProgress = 1,
    ErrorNetworkError = 2,
    ErrorUserCanceled = 3,
    ErrorParameterError = 4,
    ErrorUnknown = 5,
    ErrorPluginMalformed = 6,
    ErrorNotSupported = 7,
    NetworkHttpTimeoutError = 7,
    ErrorChannelError = 8,
    ErrorNotInitialize = 9,
    ErrorNotLogin = 10,
    ErrorTargetNotFound = 12,
    ErrorDelayed = 13,
    ErrorNotReady = 14,
    ErrorAppleCredentialsRevoked = 15,
    NetworkTokenExpireError = 16,
    NetworkRefreshTokenExpireError = 17,
};

// The member name; for 7 "ErrorNotSupported". Empty for a value without a
// member, which the text formatter then writes as its number.
std::string_view EnumName(SDKErrorCode code);

}  // namespace DadodeZOZ::Core
