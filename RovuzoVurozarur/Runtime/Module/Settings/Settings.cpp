/*
 * Loads three settings assets while the component's fields are being read and hands them out
 * through static getters. The getters go through Instance(), which searches the scene when no
 * component is cached, and they return null when there is no component or its asset was not
 * loaded.
 */
#include "RovuzoVurozarur/Runtime/Module/Settings/Settings.h"

#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Loop/Loop.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_COMPONENT(Settings, Engine::Behaviour);

Engine::Handle<Settings> Settings::_instance;

namespace {

// An empty path clears the asset without a message. A path that yields nothing also leaves null,
// but logs the path and the field.
template <class Asset>
void ReadAsset(std::string_view field, const std::string& path, std::shared_ptr<Asset>& asset) {
    asset = path.empty() ? nullptr : Engine::Resources::LoadSettings<Asset>(path);
    if (!path.empty() && !asset) Log::Error("Can not find settings asset '{0}' for '{1}'.", path, field);
}

}  // namespace

Engine::Handle<Settings> Settings::Instance() {
    if (!_instance) _instance = Utility::Loop::FindObjectOfType<Settings>();
    return _instance;
}

std::shared_ptr<AudioSetting> Settings::AudioSetting() {
    Engine::Handle<Settings> settings = Instance();
    return settings ? settings->audioSetting.asset : nullptr;
}

std::shared_ptr<ProcedureSetting> Settings::ProcedureSetting() {
    Engine::Handle<Settings> settings = Instance();
    return settings ? settings->procedureSetting.asset : nullptr;
}

std::shared_ptr<UpdateSetting> Settings::UpdateSetting() {
    Engine::Handle<Settings> settings = Instance();
    return settings ? settings->updateSetting.asset : nullptr;
}

void Settings::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("audioSetting", audioSetting.path);
    fields.Field("procedureSetting", procedureSetting.path);
    fields.Field("updateSetting", updateSetting.path);
    // Writing stores only the paths. The assets follow from them, so they are loaded on reading,
    // once the paths are filled in.
    if (!fields.IsReading()) return;
    ReadAsset("audioSetting", audioSetting.path, audioSetting.asset);
    ReadAsset("procedureSetting", procedureSetting.path, procedureSetting.asset);
    ReadAsset("updateSetting", updateSetting.path, updateSetting.asset);
}

}  // namespace RovuzoVurozarur
