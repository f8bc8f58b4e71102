#pragma once
// ThirdPartyConfigProvider reads the enciphered built-in text
// "ThirdPartyConfig" — AesGcmCipher text mode over a JSON object
// {"_configInfos": {"<ThirdParty member>": {record fields}, ...}} — into one
// record per kind. Entries that are absent or JSON null give no record;
// other members are ignored.
//
// A text that does not decipher, is not a JSON object, or holds an entry that
// does not fit its record class throws (AesGcmCipher's exceptions,
// Engine::FormatException); the records are built apart and handed over only
// when the whole text has been read, so a failure leaves nothing behind and
// the next load fails the same way or succeeds. A text without a
// "_configInfos" object logs "Load ThirdParty Info Failed" at Error level and
// gives no records.
//
// Thread safety: the static loaders may run on any thread; a provider never
// changes after construction.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IThirdPartyConfigProvider.h"

namespace DadodeZOZ::Core {

class ThirdPartyConfigProvider : public IThirdPartyConfigProvider {
public:
    // Records by the member name of their kind.
    using ConfigInfos = std::map<std::string, std::shared_ptr<const IThirdPartyConfigInfo>, std::less<>>;

    static constexpr std::string_view ResourcePath = "ThirdPartyConfig";

    // Loads the built-in text at once (Load); its exceptions escape.
    ThirdPartyConfigProvider();
    explicit ThirdPartyConfigProvider(ConfigInfos configInfos);

    // The records of the built-in text; none when the text does not exist.
    // Deciphers under the cipher's text-mode password, a build setting, so
    // no other configuration needs to exist first. Reads and deciphers anew
    // on every call.
    static ConfigInfos Load();
    // The records of an enciphered text under the cipher's current password;
    // none for an empty text.
    static ConfigInfos LoadFromEncryptedText(std::string_view encryptedText);

    std::shared_ptr<const IThirdPartyConfigInfo> GetConfigInfo(ThirdParty thirdParty) const override;
    using IThirdPartyConfigProvider::GetConfigInfo;
    bool IsEnabled(ThirdParty thirdParty) const;

    // Removes a plain copy of the configuration, "ThirdPartyConfig.txt" in the
    // folder "Resources" of the application's data path, when there is one.
    static void Delete();

    const ConfigInfos _configInfos;
};

}  // namespace DadodeZOZ::Core
