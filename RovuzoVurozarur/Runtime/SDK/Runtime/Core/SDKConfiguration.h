#pragma once
// SDKConfiguration: the SDK's settings record — backend hosts, the server
// secret the transport and the save derive their keys from, the app id, the
// social-login permissions, the bundle key, store and policy links.
//
// Every backend value exists twice; `version` chooses the pair on every read:
// RELEASE gives the _Release fields, any other value the _Beta ones. The
// launch procedure sets it to RELEASE on the cached record before the SDK
// modules install, so readers created afterwards see release values.
//
// The record is the settings asset "SDKConfiguration" of the built-in
// resources. Without that asset it is built from the "App" entry of the
// outside-service configuration (ThirdPartyConfigProvider). Secrets and keys
// come only from there: none has a value in code. Build-time signing
// passwords are no part of the runtime record, and neither is AesGcmCipher's
// text-mode password: that one is a build setting (see AesGcmCipher.h), so
// the "App" entry deciphers when this asset is absent.
//
// Thread safety: Instance and ClearCache may be called from any thread; the
// record itself belongs to the main thread, which is the only one changing it.
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Resources/SettingsFields.h"

namespace DadodeZOZ::Core {

enum class VersionStatus { RELEASE = 0, DEBUG = 1, LOCAL = 2 };

class SDKConfiguration {
public:
    static constexpr std::string_view SDKConfigurationPath = "SDKConfiguration";

    // The cached record, loaded on first use: the settings asset, else a new
    // record filled from the "App" entry's `appConfig`. Null when neither
    // exists; the next call then tries again. A broken asset is reported on
    // the console ("SDKConfiguration Load Error: ...") and the "App" entry is
    // tried; an "App" entry that does not decipher or parse throws and leaves
    // nothing cached, so the next call fails the same way or succeeds.
    static std::shared_ptr<SDKConfiguration> Instance();
    // Forgets the cached record; the next Instance loads again.
    static void ClearCache();
    // Values that override the loaded record's on every load after this call
    // (the addresses of the hosts a development run talks to, which
    // `tileshell --settings FILE` hands over): a JSON object of field names
    // as LoadFromJson reads them; empty text for none. Text that LoadFromJson
    // would refuse throws Engine::FormatException and keeps the overlay as it
    // was. Forgets the cached record. Main thread, before the SDK starts.
    static void SetOverlay(std::string json);

    // Sets the fields a JSON object names (`version` as its number); the
    // others keep their values, unknown names are ignored. Text that is not
    // a JSON object, or a field of the wrong type, throws
    // Engine::FormatException and changes nothing.
    void LoadFromJson(std::string_view json);

    // The variant `version` chooses, read anew on every call.
    const std::string& ServerSecret() const;
    const std::string& PassportServerURL() const;
    const std::string& APIServerURL() const;
    const std::string& ConfigServerURL() const;
    const std::string& ReportServerURL() const;
    const std::string& ResServerURL() const;
    // Falls back to ResServerURL when the chosen CDN field is empty.
    const std::string& DownloadAssetCdnURL() const;

    VersionStatus version = VersionStatus::DEBUG;
    std::string Company_Name;
    std::string Product_Name;
    std::string Server_Secret_Release;
    std::string Server_Secret_Beta;
    std::string AppId;
    std::string Passport_Server_URL_Release;
    std::string Passport_Server_URL_Beta;
    std::string API_Server_URL_Release;
    std::string API_Server_URL_Beta;
    std::string Config_Server_URL_Release;
    std::string Config_Server_URL_Beta;
    std::string Report_Server_URL_Release;
    std::string Report_Server_URL_Beta;
    std::string Res_Server_URL_Release;
    std::string Res_Server_URL_Beta;
    std::string DownloadAsset_CDN_URL_Release;
    std::string DownloadAsset_CDN_URL_Beta;
    // Build-time signing settings, not read at run time.
    bool AndroidKeyStoreUseConfiguration = false;
    std::string AndroidKeyStorePath;
    std::string AndroidKeyStoreAlias;
    // Key text (16 UTF-8 bytes) of the offset bundle encryption.
    std::string _AesKey;
    std::string DownloadAssetAesKey;
    bool kUserPermissionBasicInfo = true;
    bool kUserPermissionPublish = false;
    bool kUserPermissionFriendList = true;
    bool iOSAddPushNotification = false;
    bool iOSAddSignInWithApple = false;
    std::string UPDATE_URL;
    std::string PrivacyPolicyURL;
    std::string TermsOfServiceURL;

    ENGINE_SETTINGS_FIELDS(version, Company_Name, Product_Name, Server_Secret_Release, Server_Secret_Beta, AppId,
                           Passport_Server_URL_Release, Passport_Server_URL_Beta, API_Server_URL_Release,
                           API_Server_URL_Beta, Config_Server_URL_Release, Config_Server_URL_Beta,
                           Report_Server_URL_Release, Report_Server_URL_Beta, Res_Server_URL_Release,
                           Res_Server_URL_Beta, DownloadAsset_CDN_URL_Release, DownloadAsset_CDN_URL_Beta,
                           AndroidKeyStoreUseConfiguration, AndroidKeyStorePath, AndroidKeyStoreAlias, _AesKey,
                           DownloadAssetAesKey, kUserPermissionBasicInfo, kUserPermissionPublish,
                           kUserPermissionFriendList, iOSAddPushNotification, iOSAddSignInWithApple, UPDATE_URL,
                           PrivacyPolicyURL, TermsOfServiceURL)

private:
    const std::string& Pick(const std::string& release, const std::string& beta) const {
        return version == VersionStatus::RELEASE ? release : beta;
    }
};

}  // namespace DadodeZOZ::Core
