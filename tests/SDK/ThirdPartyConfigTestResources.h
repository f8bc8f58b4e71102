#pragma once
// A fresh built-in resources folder for the configuration tests: write the
// SDKConfiguration asset and the enciphered "ThirdPartyConfig" text into it,
// and every configuration cache is forgotten around each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BuildSettings/TextCipherPassword.h"
#include "Engine/Console/Console.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/GlobalSetting.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"
#include "tests/Support/ScratchDir.h"

class ConfigurationResources : public ::testing::Test {
protected:
    // The build setting's password, which a fresh process deciphers with.
    static inline const std::string Password{BuildSettings::TextCipherPassword};

    void SetUp() override {
        Forget();
        Engine::Resources::SetRoot(root);
        Engine::Console::SetEcho(false);
    }
    void TearDown() override {
        Forget();
        Engine::Resources::ResetForTests();
        Engine::Console::SetEcho(true);
    }

    // Writes a resource file and makes the resources read the folder anew.
    void Write(const std::string& file, const std::string& content) {
        std::ofstream(root / file, std::ios::binary | std::ios::trunc) << content;
        Engine::Resources::SetRoot(root);
    }
    void WriteAsset(const std::string& json) { Write("SDKConfiguration.json", json); }
    // "ThirdPartyConfig" enciphered under `password` (the cipher has the
    // build setting's password afterwards, as in a fresh process).
    void WriteThirdPartyConfig(const std::string& plainJson, const std::string& password = Password) {
        Write("ThirdPartyConfig.txt", Encipher(plainJson, password));
    }
    static std::string Encipher(const std::string& plainText, const std::string& password = Password) {
        DadodeZOZ::Save::AesGcmCipher::SetPassword(password);
        std::string text = DadodeZOZ::Save::AesGcmCipher::EncryptString(plainText);
        DadodeZOZ::Save::AesGcmCipher::ResetForTests();
        return text;
    }

    TestSupport::ScratchDir scratch{"sdkconfig-test"};
    std::filesystem::path root = scratch.Path();
    Engine::Console::Capture console;

private:
    static void Forget() {
        DadodeZOZ::Core::SDKConfiguration::ClearCache();
        DadodeZOZ::Core::GlobalSetting::ResetForTests();
        DadodeZOZ::Core::SDKUtil::Device::ResetForTests();
        DadodeZOZ::Save::AesGcmCipher::ResetForTests();
    }
};
