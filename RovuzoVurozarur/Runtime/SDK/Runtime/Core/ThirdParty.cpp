/*
 * Maps enumerators to string literals, so a returned view stays valid for the whole run. The
 * switch has no default, which lets compilers warn about a member without a case.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdParty.h"

namespace DadodeZOZ::Core {

std::string_view ThirdPartyName(ThirdParty thirdParty) {
    switch (thirdParty) {
        case ThirdParty::App: return "App";
        case ThirdParty::Facebook: return "Facebook";
        case ThirdParty::Admob: return "Admob";
        case ThirdParty::FireBase: return "FireBase";
        case ThirdParty::Aps: return "Aps";
        case ThirdParty::Adjust: return "Adjust";
        case ThirdParty::MAX: return "MAX";
        case ThirdParty::AppsFlyer: return "AppsFlyer";
    }
    return {};
}

}  // namespace DadodeZOZ::Core
