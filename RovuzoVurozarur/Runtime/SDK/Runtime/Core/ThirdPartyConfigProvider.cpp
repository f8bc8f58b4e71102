/*
 * Turns one enciphered text into a map of typed records and answers lookups by kind from that map.
 * Loading runs in one direction: asset text, deciphering, JSON parsing, then one AddRecord call
 * per record class, all filling a local map that is returned at the end. The default constructor
 * takes that path through Load and hands the result to the other constructor, which moves it into
 * a constant member, so lookups need no lock.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Resources/SettingsReader.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace DadodeZOZ::Core {

ENGINE_REGISTER_INTERFACE(IThirdPartyConfigProvider, IAutoResolvable);
ENGINE_REGISTER_CLASS(ThirdPartyConfigProvider, IThirdPartyConfigProvider);

namespace {

// The record class's Kind supplies both the JSON entry name and the map key, and GetConfigInfo
// searches by the same ThirdPartyName; MaxConfigInfo, for example, is read from "MAX" and found
// under "MAX". A new record class is loaded only once LoadFromEncryptedText calls this for it.
template <class Record>
void AddRecord(const nlohmann::json& entries, ThirdPartyConfigProvider::ConfigInfos& infos) {
    const std::string name(ThirdPartyName(Record::Kind));
    auto entry = entries.find(name);
    if (entry == entries.end() || entry->is_null()) return;
    auto record = std::make_shared<Record>();
    // Rethrown with the entry's name in front, so that the message tells which entry failed. The
    // record is still local here, so a failed read puts nothing into the map.
    try {
        Engine::Settings::Read(*entry, *record);
    } catch (const Engine::FormatException& e) {
        throw Engine::FormatException("ThirdPartyConfig entry \"" + name + "\": " + e.what());
    }
    infos.emplace(name, std::move(record));
}

}  // namespace

ThirdPartyConfigProvider::ThirdPartyConfigProvider() : ThirdPartyConfigProvider(Load()) {}

ThirdPartyConfigProvider::ThirdPartyConfigProvider(ConfigInfos configInfos) : _configInfos(std::move(configInfos)) {}

ThirdPartyConfigProvider::ConfigInfos ThirdPartyConfigProvider::Load() {
    std::shared_ptr<Engine::TextAsset> asset = Engine::Resources::LoadText(ResourcePath);
    if (!asset) return {};
    return LoadFromEncryptedText(asset->Text());
}

ThirdPartyConfigProvider::ConfigInfos ThirdPartyConfigProvider::LoadFromEncryptedText(std::string_view encryptedText) {
    ConfigInfos infos;
    // Tested before deciphering, so an empty asset counts as no configuration and the cipher never
    // sees it.
    if (encryptedText.empty()) return infos;
    const std::string plainText = Save::AesGcmCipher::DecryptString(encryptedText);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(plainText);
    } catch (const nlohmann::json::exception& e) {
        throw Engine::FormatException("ThirdPartyConfig is not valid JSON: " + Engine::Settings::Detail::Describe(e));
    }
    if (!document.is_object()) {
        throw Engine::FormatException(std::string("ThirdPartyConfig must be a JSON object, but is ") +
                                      document.type_name());
    }
    auto entries = document.find("_configInfos");
    if (entries == document.end() || !entries->is_object()) {
        RovuzoVurozarur::Log::Error("Load ThirdParty Info Failed");
        return infos;
    }
    AddRecord<FacebookConfigInfo>(*entries, infos);
    AddRecord<AdmobConfigInfo>(*entries, infos);
    AddRecord<FirebaseConfigInfo>(*entries, infos);
    AddRecord<MaxConfigInfo>(*entries, infos);
    AddRecord<ApsConfigInfo>(*entries, infos);
    AddRecord<AdjustConfigInfo>(*entries, infos);
    AddRecord<AppsFlyerConfigInfo>(*entries, infos);
    AddRecord<AppConfigInfo>(*entries, infos);
    return infos;
}

std::shared_ptr<const IThirdPartyConfigInfo> ThirdPartyConfigProvider::GetConfigInfo(ThirdParty thirdParty) const {
    auto found = _configInfos.find(ThirdPartyName(thirdParty));
    return found == _configInfos.end() ? nullptr : found->second;
}

bool ThirdPartyConfigProvider::IsEnabled(ThirdParty thirdParty) const { return GetConfigInfo(thirdParty) != nullptr; }

void ThirdPartyConfigProvider::Delete() {
    const std::filesystem::path copy =
        std::filesystem::path(Engine::Application::DataPath()) / "Resources" / "ThirdPartyConfig.txt";
    std::error_code error;
    // remove returns false both for a file that is absent and for one it could not delete; only
    // the second sets the error code, so a missing copy passes silently.
    if (!std::filesystem::remove(copy, error) && error) {
        Engine::Console::Error("ThirdPartyConfig: can not remove " + copy.string() + ": " + error.message());
    }
}

}  // namespace DadodeZOZ::Core
