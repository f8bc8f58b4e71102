#pragma once
// The player's language and country codes, carried by every analytics event
// and backend request. Computed from the system settings on every call.
//
// Language: the system language mapped to a code ("en", "zh-CN", "zh-TW");
// languages without a code of their own (Faroese, Serbo-Croatian, Hindi,
// unknown) give "en".
//
// Country, first answer wins: the Android default locale's country; the
// current region's two-letter name; a country inferred from the system
// language; "US". Both answers of the system are upper-cased. A failing
// Android query writes "[SDKUtil] Android native GetCountryCode failed: "
// and the reason as a console warning, and the chain goes on.
//
// Thread safety: every operation may be called from any thread.
#include <string>

namespace DadodeZOZ::Core::SDKUtil {

std::string GetLanguageCodeFromSystemLanguage();
std::string GetCountryCode();

}  // namespace DadodeZOZ::Core::SDKUtil
