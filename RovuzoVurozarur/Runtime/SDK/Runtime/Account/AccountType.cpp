/*
 * Turns a sign-in kind into a fixed text.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Account/AccountType.h"

namespace DadodeZOZ::Account {

const char* AccountTypeName(AccountType type) {
    switch (type) {
        case AccountType::Facebook: return "Facebook";
        case AccountType::Apple: return "Apple";
        case AccountType::AppleGameCenter: return "AppleGameCenter";
        case AccountType::Google: return "Google";
        case AccountType::GooglePlayGameService: return "GooglePlayGameService";
    }
    // Reached for a number outside the enum, such as a cast 9; the switch has no default label.
    return "Unknown";
}

}  // namespace DadodeZOZ::Account
