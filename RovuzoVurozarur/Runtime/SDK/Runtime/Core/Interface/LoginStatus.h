#pragma once
namespace DadodeZOZ::Core {

// The player's login state. Authorized backend requests are made only in
// LOGIN; a start with a stored token waits in LOGIN_LOCKING for the
// automatic login to answer.
enum class LoginStatus {
    LOGOUT = 0,
    LOGIN_LOCKING = 1,
    LOGIN = 2,
    TOKEN_EXPIRED = 3,
};

}  // namespace DadodeZOZ::Core
