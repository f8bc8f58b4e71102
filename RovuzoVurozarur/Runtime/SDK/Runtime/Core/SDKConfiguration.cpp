/*
 * Loads, caches and reads the settings record. Instance tries the settings asset, then the "App"
 * entry, lays the overlay on top and stores the result in a cache shared by the whole process.
 * LoadFromJson does the parsing for the "App" entry and the overlay alike, while the getters only
 * choose between fields already loaded.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Resources/SettingsReader.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"

namespace DadodeZOZ::Core {

namespace {

struct CachedRecord {
    // Guards the pointer and the overlay text, not the fields of the record that callers receive.
    std::mutex lock;
    std::shared_ptr<SDKConfiguration> record;
    std::string overlay;  // applied to every record loaded
};

CachedRecord& Cache() {
    static CachedRecord& cache = *new CachedRecord();  // leaked: ProcessState.h
    return cache;
}

std::shared_ptr<SDKConfiguration> LoadAsset() {
    return Engine::Resources::LoadSettings<SDKConfiguration>(SDKConfiguration::SDKConfigurationPath);
}

// A new record from the "App" entry; built completely before anyone sees it.
std::shared_ptr<SDKConfiguration> FromAppEntry() {
    // Builds a provider of its own instead of resolving the registered one, so the configuration
    // can be read without that service being installed.
    const ThirdPartyConfigProvider provider(ThirdPartyConfigProvider::Load());
    std::shared_ptr<const AppConfigInfo> app = provider.GetConfigInfo<AppConfigInfo>(ThirdParty::App);
    if (!app) return nullptr;
    auto record = std::make_shared<SDKConfiguration>();
    record->LoadFromJson(app->appConfig);
    return record;
}

}  // namespace

std::shared_ptr<SDKConfiguration> SDKConfiguration::Instance() {
    CachedRecord& cache = Cache();
    {
        std::lock_guard guard(cache.lock);
        if (cache.record) return cache.record;
    }
    // Loaded outside the lock: loading writes console lines, whose listeners
    // may read the configuration themselves. When two threads race, the
    // first record stored wins.
    std::shared_ptr<SDKConfiguration> loaded;
    try {
        if (std::shared_ptr<SDKConfiguration> asset = LoadAsset()) {
            // A copy, so that changing `version` leaves the loaded asset as
            // it is and ClearCache really starts over.
            loaded = std::make_shared<SDKConfiguration>(*asset);
        }
    } catch (const std::exception& e) {
        // Leaves `loaded` null, which sends control to the "App" entry below. That fallback lies
        // outside the try, so its exceptions reach the caller.
        Engine::Console::Error(std::string("SDKConfiguration Load Error: ") + e.what());
    }
    if (!loaded) {
        Engine::Console::Info("loading SDKConfiguration from ThirdParty.txt");
        loaded = FromAppEntry();
        if (!loaded) return nullptr;
    }
    std::string overlay;
    {
        std::lock_guard guard(cache.lock);
        overlay = cache.overlay;
    }
    if (!overlay.empty()) loaded->LoadFromJson(overlay);  // checked when it was set
    std::lock_guard guard(cache.lock);
    // The thread that loses the race drops its own record and returns the stored one, so both work
    // on the same object.
    if (!cache.record) cache.record = std::move(loaded);
    return cache.record;
}

// Holders of the old record keep it alive and unchanged, but a `version` set on it does not carry
// over to the record loaded next.
void SDKConfiguration::ClearCache() {
    CachedRecord& cache = Cache();
    std::lock_guard guard(cache.lock);
    cache.record.reset();
}

void SDKConfiguration::SetOverlay(std::string json) {
    if (!json.empty()) SDKConfiguration().LoadFromJson(json);  // throws before anything changes
    CachedRecord& cache = Cache();
    std::lock_guard guard(cache.lock);
    cache.overlay = std::move(json);
    // Dropped under the same lock that stores the overlay, so no caller can find the new overlay
    // beside a record cached without it.
    cache.record.reset();
}

void SDKConfiguration::LoadFromJson(std::string_view json) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw Engine::FormatException("SDKConfiguration JSON is not valid: " + Engine::Settings::Detail::Describe(e));
    }
    // Read works on a copy because it may fail after setting some fields; *this is replaced only
    // once all of them are read. For example, {"version":0} on a default record changes DEBUG to
    // RELEASE and keeps the other fields.
    SDKConfiguration updated = *this;
    try {
        Engine::Settings::Read(document, updated);
    } catch (const Engine::FormatException& e) {
        throw Engine::FormatException(std::string("SDKConfiguration: ") + e.what());
    }
    *this = std::move(updated);
}

// The getters return references into the record, so the record must outlive them. A reference
// taken earlier does not switch fields when `version` changes; call the getter again.
const std::string& SDKConfiguration::ServerSecret() const { return Pick(Server_Secret_Release, Server_Secret_Beta); }

const std::string& SDKConfiguration::PassportServerURL() const {
    return Pick(Passport_Server_URL_Release, Passport_Server_URL_Beta);
}

const std::string& SDKConfiguration::APIServerURL() const { return Pick(API_Server_URL_Release, API_Server_URL_Beta); }

const std::string& SDKConfiguration::ConfigServerURL() const {
    return Pick(Config_Server_URL_Release, Config_Server_URL_Beta);
}

const std::string& SDKConfiguration::ReportServerURL() const {
    return Pick(Report_Server_URL_Release, Report_Server_URL_Beta);
}

const std::string& SDKConfiguration::ResServerURL() const { return Pick(Res_Server_URL_Release, Res_Server_URL_Beta); }

const std::string& SDKConfiguration::DownloadAssetCdnURL() const {
    // With `version` DEBUG and an empty DownloadAsset_CDN_URL_Beta the answer is
    // Res_Server_URL_Beta; the release CDN is not considered.
    const std::string& cdn = Pick(DownloadAsset_CDN_URL_Release, DownloadAsset_CDN_URL_Beta);
    return cdn.empty() ? ResServerURL() : cdn;
}

}  // namespace DadodeZOZ::Core
