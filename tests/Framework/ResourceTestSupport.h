#pragma once
// What the resource module tests share: a fresh application, module system
// and package system per test in a scratch folder; the SDK configuration
// written to scratch built-in resources (bundle key, content host); the
// sample content packed on demand, plain or under a bundle encryption
// scheme; a devhost serving packed content at the content host's path; and
// frame stepping that also updates the modules (the root component's job).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Tasks/Task.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/ObjectPoolModule/ObjectPoolBase.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/AssetsReference.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/IResourceModule.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/ResourceModule.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"
#include "tests/Support/FrameLoop.h"
#include "tools/devhost/DevHost.h"
#include "tools/devhost/DevHostConfig.h"

namespace ResourceTesting {

namespace fs = std::filesystem;
using namespace RovuzoVurozarur;
using Engine::Bundles::BundleSystem;
using Engine::Bundles::OperationStatus;

inline std::string ReadText(const fs::path& path) { return Engine::File::ReadFile(path).value_or(""); }

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline const fs::path SampleSource = fs::path(SHELL_SOURCE_DIR) / "samples" / "Content";
inline constexpr const char* TestAesKey = "0123456789abcdef";

class ResourceTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        Engine::Console::SetEcho(false);
        ModuleSystem::Shutdown();
        Engine::Application::ResetForTests();
        BundleSystem::Destroy();
        AssetsReference::ResetForTests();
        DadodeZOZ::Core::GlobalSetting::ResetForTests();
        // A parameterised test's name holds a "/", which a folder's name may not.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        root = fs::temp_directory_path() / ("resource-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root);
        fs::create_directories(root / "data");
        Engine::Prefs::Open(root / "data" / "prefs.db");
        Configure("http://127.0.0.1:9/content/");
        BundleSystem::SetManifestPublicKey(ReadText(SHELL_DEV_PUBLIC_KEY));
        BundleSystem::SetBuiltinRoot(root / "builtin");
        BundleSystem::SetPersistentRoot(root / "data");
    }

    void TearDown() override {
        ModuleSystem::Shutdown();
        BundleSystem::Destroy();
        AssetsReference::ResetForTests();
        Engine::Application::ResetForTests();
        DadodeZOZ::Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Core::GlobalSetting::ResetForTests();
        Engine::Resources::ResetForTests();
        Engine::Prefs::ResetForTests();
        fs::remove_all(root);
        Engine::Console::SetEcho(true);
    }

    // The SDK configuration the module and the encryption services read: the
    // test key and the content host's base URL.
    void Configure(const std::string& resServerUrl) {
        WriteText(
            root / "resources" / "SDKConfiguration.json",
            "{\"version\": 1, \"Res_Server_URL_Beta\": \"" + resServerUrl + "\", \"_AesKey\": \"" + TestAesKey + "\"}");
        Engine::Resources::SetRoot(root / "resources");
        DadodeZOZ::Core::SDKConfiguration::ClearCache();
    }

    // The sample content, with "encryption" naming the build services when given.
    fs::path Source(const std::string& encryption = {}) {
        if (encryption.empty()) return SampleSource;
        const fs::path copy = root / ("source-" + encryption);
        if (!fs::exists(copy)) {
            fs::copy(SampleSource, copy, fs::copy_options::recursive);
            std::string description = ReadText(copy / "package.json");
            description.replace(description.find('{'), 1, "{\"encryption\": \"" + encryption + "\",");
            WriteText(copy / "package.json", description);
        }
        return copy;
    }
    void Pack(const std::string& version, const fs::path& out, const fs::path& source = SampleSource) {
        Engine::Bundles::Build::PackageBuilder::Build({source, out, version, ReadText(SHELL_DEV_PRIVATE_KEY)});
    }
    fs::path BuiltinDir() const { return root / "builtin" / "Mirrowen"; }
    fs::path CacheDir() const { return root / "data" / BundleSystem::DefaultCacheFolderName / "Mirrowen"; }

    static ResourceModule& Module() {
        return *dynamic_cast<ResourceModule*>(ModuleSystem::GetModule<IResourceModule>());
    }
    // The module as the driver leaves it: initialised, the pool's settings pushed.
    ResourceModule& InitializedModule(PlayMode playMode, EncryptionType encryption = EncryptionType::None) {
        ResourceModule& module = Module();
        module.SetPlayMode(playMode);
        module.SetEncryptionType(encryption);
        module.SetDownloadingMaxNum(10);
        module.SetFailedTryAgain(3);
        module.Initialize();
        module.SetAssetAutoReleaseInterval(60);
        module.SetAssetCapacity(64);
        module.SetAssetExpireTime(60);
        module.SetAssetPriority(0);
        return module;
    }

    static void Frame(float dt = kFrame) {
        Engine::Application::StepFrame(dt);
        ModuleSystem::Update(dt, dt);
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    template <class T>
    T Finish(Engine::Task<T> task) {
        EXPECT_TRUE(frames.Until("the task", [&] { return task.IsCompleted(); }));
        return task.Result();
    }
    template <class Op>
    void Await(const std::shared_ptr<Op>& operation) {
        ASSERT_TRUE(frames.Until("the operation", [&] { return operation->IsDone(); }));
    }

    // The default package set up in the play mode and moved to its version.
    void SetUpPackage(ResourceModule& module, const std::string& version = "v13") {
        auto results = Finish(module.InitPackages({"Mirrowen"}));
        ASSERT_EQ(results.size(), 1u);
        ASSERT_TRUE(results[0]);
        ASSERT_EQ(results[0]->Status(), OperationStatus::Succeeded) << results[0]->Error();
        auto update = module.UpdatePackageManifestAsync(version);
        Await(update);
        ASSERT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
    }

    // An offline module over the sample packed as the built-in v13.
    ResourceModule& OfflineModule(EncryptionType encryption = EncryptionType::None, const std::string& build = {}) {
        Pack("v13", BuiltinDir(), Source(build));
        ResourceModule& module = InitializedModule(PlayMode::OfflinePlayMode, encryption);
        SetUpPackage(module);
        return module;
    }

    // The spawn count of the pooled object of the key; -1 when there is none.
    static int SpawnCount(const std::string& key) {
        auto* pool = Module().AssetPool();
        for (const auto& info : dynamic_cast<ObjectPoolBase*>(pool)->GetAllObjectInfos())
            if (info.Name() == key) return info.SpawnCount();
        return -1;
    }

    fs::path root;
    // Frames of kFrame that drive the module system too.
    TestSupport::FrameLoop frames{kFrame, [](float dt) { Frame(dt); }};
};

// A devhost serving `contentDir` at the content host's path of the version.
class ContentHost {
public:
    explicit ContentHost(const fs::path& contentDir, const std::string& version = "v13") {
        DevHostTool::DevHostConfig config;
        config.staticMounts.push_back({"/content/android/rv13/" + version + "/", contentDir});
        host.Start(config);
    }
    // The SDK configuration's resource URL for this host.
    std::string ResServerUrl() const { return host.BaseUrl() + "/content/"; }
    DevHostTool::DevHost host;
};

}  // namespace ResourceTesting
