#pragma once
// Settings: the boot scene's component that holds the framework's three
// settings assets: the audio settings, the procedure settings and the
// hot-update settings. No code creates it.
//
// Scene form: each field holds the resource path of its asset file among the
// app's built-in resources (Engine::Resources), the way a scene refers to an
// asset:
//
//   { "type": "RovuzoVurozarur.Settings",
//     "fields": { "procedureSetting": "Settings/ProcedureSetting", ... } }
//
// The assets are read when the scene is read. A path naming no resource
// leaves that asset none, with an error in the log; an asset file that is not
// JSON or has a field of the wrong type fails the scene read
// (Engine::FormatException naming the resource). Assets are shared through
// the resource cache: copies of the component hold the same objects.
//
// The static accessors answer the assets of Instance(), none without a
// Settings component. Main thread only.
#include <memory>
#include <string>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Handle.h"
#include "RovuzoVurozarur/Runtime/Core/UpdateSetting.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureSetting.h"
#include "RovuzoVurozarur/Runtime/Module/Settings/AudioSetting.h"

namespace RovuzoVurozarur {

class Settings final : public Engine::Behaviour {
public:
    // The cached component while its object exists; otherwise the first one
    // a scene search finds, cached. None when the scene has none.
    static Engine::Handle<Settings> Instance();

    static std::shared_ptr<::RovuzoVurozarur::AudioSetting> AudioSetting();
    static std::shared_ptr<::RovuzoVurozarur::ProcedureSetting> ProcedureSetting();
    static std::shared_ptr<::RovuzoVurozarur::UpdateSetting> UpdateSetting();

    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    // A reference to a settings asset: the resource path the scene holds and
    // the asset read from it.
    template <class Asset>
    struct AssetReference {
        std::string path;
        std::shared_ptr<Asset> asset;
    };

    static Engine::Handle<Settings> _instance;

    AssetReference<::RovuzoVurozarur::AudioSetting> audioSetting;
    AssetReference<::RovuzoVurozarur::ProcedureSetting> procedureSetting;
    AssetReference<::RovuzoVurozarur::UpdateSetting> updateSetting;
};

}  // namespace RovuzoVurozarur
