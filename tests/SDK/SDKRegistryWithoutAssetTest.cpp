/*
 * Creates the registry from a temporary resource folder that holds only the ThirdPartyConfig text.
 * The fixture copies that text, points the resource system at the folder and drops cached state;
 * the test then reads the provider and the SDKConfiguration that creation produced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "Engine/Console/Console.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Interface/IThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKRef.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigInfos.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "SDKTestSupport.h"

using namespace DadodeZOZ::Core;

namespace {

// The built-in resources of the app without the SDKConfiguration asset: only
// the shipped enciphered "ThirdPartyConfig" text, whose "App" entry stands in
// for the missing asset.
class RegistryWithoutConfigurationAsset : public SDKTestSupport::SDKCoreTest {
protected:
    void SetUp() override {
        SDKCoreTest::SetUp();
        std::random_device random;
        // The random suffix keeps runs at the same time from sharing a folder.
        root = std::filesystem::temp_directory_path() / ("registry-no-asset-" + std::to_string(random()));
        std::filesystem::create_directories(root);
        std::filesystem::copy_file(
            std::filesystem::path(SHELL_SOURCE_DIR) / "app" / "Resources" / "ThirdPartyConfig.txt",
            root / "ThirdPartyConfig.txt");
        Engine::Console::SetEcho(false);
        Engine::Resources::SetRoot(root);
        // A configuration cached by an earlier test would hide that the asset is absent, so the
        // cache goes before the registry is created.
        SDKConfiguration::ClearCache();
        DadodeZOZ::Save::AesGcmCipher::ResetForTests();
    }
    void TearDown() override {
        // The base teardown still steps frames, so it runs while the resource root exists.
        SDKCoreTest::TearDown();
        SDKConfiguration::ClearCache();
        Engine::Resources::ResetForTests();
        Engine::Console::SetEcho(true);
        // Comes last, when the resource system no longer points at the folder.
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
};

TEST_F(RegistryWithoutConfigurationAsset, CreationStillReadsTheOutsideServiceConfiguration) {
    ASSERT_NO_THROW(Singleton<SDK>::Instance());
    // Instance throws for a type nobody installed, so getting past this line already shows that
    // creation installed a provider.
    std::shared_ptr<IThirdPartyConfigProvider> provider = SDK::Of<IThirdPartyConfigProvider>::Instance();
    ASSERT_NE(provider, nullptr);
    EXPECT_NE(provider->GetConfigInfo<AppConfigInfo>(ThirdParty::App), nullptr);
    EXPECT_NE(provider->GetConfigInfo<MaxConfigInfo>(ThirdParty::MAX), nullptr);

    std::shared_ptr<SDKConfiguration> configuration = SDKConfiguration::Instance();
    ASSERT_NE(configuration, nullptr);
    // With no asset to load, this value can come only from the fallback, which shows that the
    // object is filled and not merely non-null.
    EXPECT_EQ(configuration->AppId, "dev-app-id");
}

}  // namespace
