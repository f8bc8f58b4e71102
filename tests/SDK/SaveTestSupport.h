#pragma once
// Shared by the player-save tests: a fresh SDK core, frame loop and update
// driver for every test, the SDK configuration with a server secret, the
// preferences store on a file of its own, and the storage and network
// modules installed as the launch installs them.
//
// Restart() stands for a new process: everything in memory goes, the store
// is read again from its file (so only what was committed survives).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/Core/IUpdateDriver.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/UrlBuilder.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/SaveKey.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Storage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StoredFields-inl.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/UserProfile.h"
#include "SDKTestSupport.h"
#include "tests/Support/ScratchDir.h"

namespace SaveTesting {

namespace Save = DadodeZOZ::Save;
namespace Core = DadodeZOZ::Core;
using Save::NullableText;

inline const std::string Secret = "save-test-secret";

// A section of the game logic's kind: a counter that every change saves soon.
class Progress : public Save::StorageSection<Progress> {
public:
    std::int64_t Counter() const { return counter; }
    void SetCounter(std::int64_t value) { Store(counter, value, Sync::Version); }
    const NullableText& Name() const { return name; }
    void SetName(NullableText value) { Store(name, std::move(value), Sync::Save); }

    static const Save::FieldTable<Progress>& StoredFields() {
        static const auto fields =
            Save::MakeFields<Progress>(Save::Stored("counter", &Progress::counter, &Progress::SetCounter),
                                       Save::Stored("name", &Progress::name, &Progress::SetName));
        return fields;
    }

private:
    std::int64_t counter = 0;
    NullableText name = "";
};

// Writes the SDK configuration asset with `secret` under a fresh folder of
// built-in resources.
inline void Configure(const std::filesystem::path& resources, const std::string& secret) {
    const nlohmann::json asset = {{"version", 0}, {"Server_Secret_Release", secret}};
    std::ofstream(resources / "SDKConfiguration.json", std::ios::trunc) << asset.dump();
    Engine::Resources::SetRoot(resources);
    Core::SDKConfiguration::ClearCache();
}

// A process's worth of save state: the store on `prefsFile`, the registry
// with the storage and network modules after the launch step, and the
// update driver.
inline void StartProcess(const std::filesystem::path& prefsFile) {
    Engine::Prefs::Open(prefsFile);
    RovuzoVurozarur::ModuleSystem::GetModule<RovuzoVurozarur::IUpdateDriver>();
    Core::SDK::Install<Save::StorageModule>();
    Core::SDK::Install<DadodeZOZ::Network::NetworkModule>();
    auto launch = Core::Singleton<Core::SDK>::Instance().OnGameLaunch();
    if (launch.IsFaulted()) std::rethrow_exception(launch.Exception());
}

inline std::shared_ptr<Save::Storage> InstalledStorage() {
    return Core::Singleton<Core::SDK>::Instance().Resolve<Save::Storage>();
}
inline std::shared_ptr<Save::UserProfile> InstalledProfile() {
    return Core::Singleton<Core::SDK>::Instance().Resolve<Save::UserProfile>();
}

// The plain JSON of the stored record.
inline nlohmann::json StoredDocument() {
    return nlohmann::json::parse(
        Save::DecipherText(Engine::Prefs::GetString(std::string(Save::UserProfile::storageKey))));
}

class SaveTest : public SDKTestSupport::SDKCoreTest {
protected:
    void SetUp() override {
        SDKCoreTest::SetUp();
        Engine::Console::SetEcho(false);
        std::filesystem::create_directories(folder / "resources");
        Configure(folder / "resources", Secret);
        Engine::Prefs::ResetForTests();
        Engine::Prefs::Open(PrefsFile());
    }
    void TearDown() override {
        SDKCoreTest::TearDown();
        Engine::Prefs::ResetForTests();
        Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Network::UrlBuilder::ResetForTests();
        Core::SDKUtil::Device::ResetForTests();
        Engine::Resources::ResetForTests();
        Engine::Console::SetEcho(true);
    }

    std::filesystem::path PrefsFile() const { return folder / "prefs.db"; }

    // The launch step of the storage and network modules.
    void Launch() { StartProcess(PrefsFile()); }
    // Launch, then the game logic's full initialisation with `progress`;
    // then the frames the update listener's registration waits.
    std::shared_ptr<Progress> LaunchFull() {
        Launch();
        auto progress = std::make_shared<Progress>();
        InstalledStorage()->InitializeStorage({progress}, true);
        Frames(2);
        return progress;
    }

    // A new process: nothing in memory survives, the store reads its file.
    void Restart() {
        SDKCoreTest::TearDown();
        Engine::Prefs::ResetForTests();
        SDKCoreTest::SetUp();
        Core::SDKConfiguration::ClearCache();
        Engine::Prefs::Open(PrefsFile());
    }

    static void Frames(int count, float seconds = 0.02f) {
        for (int i = 0; i < count; ++i) Engine::Application::StepFrame(seconds);
    }
    static std::string Record() { return Engine::Prefs::GetString(std::string(Save::UserProfile::storageKey)); }
    bool Logged(const std::string& text) const {
        for (const std::string& line : Errors())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    TestSupport::ScratchDir scratch{"save-test"};
    const std::filesystem::path& folder = scratch.Path();
};

}  // namespace SaveTesting
