#pragma once
// Boot procedures run in-process on the frame clock: the resource module over
// the packed sample content (edited by the test when it needs other content),
// the settings holder with the test's own update setting, a procedure machine
// of the procedures under test and those they move on to, and the launcher's
// texts and dialogs read from the log ("[Launcher] ...", BootUi.h). There is
// no launcher UI root: the windows are not made, their texts still logged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/Objects.h"
#include "GameScripts/Procedure/ProcedureBase.h"
#include "Launcher/Scripts/LoadText.h"
#include "Launcher/Scripts/WindowTexts.h"
#include "RovuzoVurozarur/Runtime/Module/FsmModule/IFsmModule.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/IProcedureModule.h"
#include "RovuzoVurozarur/Runtime/Module/ProcedureModule/ProcedureBase.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "tests/Framework/ResourceTestSupport.h"

namespace ProcedureTesting {

using namespace ResourceTesting;

class ProcedureTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        Launcher::LoadText::ResetForTests();
        Launcher::WindowTexts::ResetForTests();
        console.emplace();
    }
    void TearDown() override {
        console.reset();
        ModuleSystem::Shutdown();
        DadodeZOZ::Core::SDK::ResetForTests();
        Launcher::LoadText::ResetForTests();
        Launcher::WindowTexts::ResetForTests();
        ResourceTest::TearDown();
    }

    // The sample content, changed by `edit` (its folder and package
    // description), packed as the built-in v13 and set up offline.
    void Content(const std::function<void(const fs::path& source, nlohmann::json& description)>& edit = {}) {
        const fs::path source = root / "source-procedures";
        fs::copy(SampleSource, source, fs::copy_options::recursive);
        nlohmann::json description = nlohmann::json::parse(ReadText(source / "package.json"));
        if (edit) edit(source, description);
        WriteText(source / "package.json", description.dump());
        Pack("v13", BuiltinDir(), source);
        SetUpPackage(InitializedModule(PlayMode::OfflinePlayMode));
    }

    // The settings holder of the boot scene, with these settings files
    // (resource path -> content) among the built-in resources.
    void Settings(const nlohmann::json& fields, const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files) WriteText(root / "resources" / (path + ".json"), text);
        nlohmann::json object = {{"name", "Settings"},
                                 {"components", {{{"type", "RovuzoVurozarur.Settings"}, {"fields", fields}}}}};
        Engine::Instantiate(Engine::ObjectTemplate(object, "settings"));
    }
    void UpdateSetting(const nlohmann::json& setting) {
        Settings({{"updateSetting", "Settings/UpdateSetting"}}, {{"Settings/UpdateSetting", setting.dump()}});
    }

    // A machine of the procedures, entered at the first.
    template <class First, class... Then>
    void Run() {
        procedures = ModuleSystem::GetModule<IProcedureModule>();
        procedures->Initialize(ModuleSystem::GetModule<IFsmModule>(),
                               {std::make_shared<First>(), std::make_shared<Then>()...});
        procedures->StartProcedure<First>();
    }
    template <class T>
    bool In() const {
        return dynamic_cast<T*>(procedures->CurrentProcedure()) != nullptr;
    }

    // The dialogs shown so far, and whether the loading window showed `text`.
    int Dialogs() const {
        int count = 0;
        for (const auto& line : console->Messages(Engine::LogType::Log))
            count += line.find("[Launcher] dialog: ") != std::string::npos;
        return count;
    }
    bool Showed(const std::string& text) const { return console->Contains("[Launcher] " + text); }

    IProcedureModule* procedures = nullptr;
    std::optional<Engine::Console::Capture> console;
};

}  // namespace ProcedureTesting
