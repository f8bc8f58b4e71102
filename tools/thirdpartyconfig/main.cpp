// thirdpartyconfig PLAIN_JSON RESOURCES_DIR: enciphers the outside-service
// configuration PLAIN_JSON into RESOURCES_DIR/ThirdPartyConfig.txt, under the
// text-mode password `aeskey` of RESOURCES_DIR's SDKConfiguration asset. The
// text is read back through the shell's own loader before it is written, so
// a configuration the shell would refuse is never produced.
//
// The development asset of app/Resources comes from ThirdPartyConfig.dev.json
// (one command line):
//   build/default/tools/thirdpartyconfig/thirdpartyconfig
//       tools/thirdpartyconfig/ThirdPartyConfig.dev.json app/Resources
// Every run draws a fresh nonce, so the output differs while its plain text
// stays the same.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Resources/Resources.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace {

using DadodeZOZ::Core::SDKConfiguration;
using DadodeZOZ::Core::ThirdPartyConfigProvider;

int Run(const std::filesystem::path& plainFile, const std::filesystem::path& resources) {
    std::ifstream in(plainFile, std::ios::binary);
    if (!in) {
        std::cerr << "thirdpartyconfig: cannot read " << plainFile << "\n";
        return 1;
    }
    const std::string plainText(std::istreambuf_iterator<char>(in), {});

    Engine::Resources::SetRoot(resources);
    std::shared_ptr<SDKConfiguration> configuration =
        Engine::Resources::LoadSettings<SDKConfiguration>(SDKConfiguration::SDKConfigurationPath);
    if (!configuration || configuration->aeskey.empty()) {
        std::cerr << "thirdpartyconfig: " << resources << " has no SDKConfiguration asset with an aeskey\n";
        return 1;
    }
    DadodeZOZ::Save::AesGcmCipher::SetPassword(configuration->aeskey);

    const std::string encrypted = DadodeZOZ::Save::AesGcmCipher::EncryptString(plainText);
    const ThirdPartyConfigProvider::ConfigInfos records = ThirdPartyConfigProvider::LoadFromEncryptedText(encrypted);
    if (records.empty()) {
        std::cerr << "thirdpartyconfig: " << plainFile << " holds no record under \"_configInfos\"\n";
        return 1;
    }

    const std::filesystem::path out = resources / "ThirdPartyConfig.txt";
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << encrypted;
    if (!file.flush()) {
        std::cerr << "thirdpartyconfig: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "thirdpartyconfig: wrote " << records.size() << " records to " << out << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: thirdpartyconfig PLAIN_JSON RESOURCES_DIR\n";
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "thirdpartyconfig: " << e.what() << "\n";
        return 1;
    }
}
