// thirdpartyconfig: enciphers a plain outside-service configuration into the
// "ThirdPartyConfig" text the shell reads. See Usage below for the arguments.
//
// The text is enciphered under the text-mode password of this build tree
// (the CMake cache value SHELL_TEXT_CIPHER_PASSWORD), the one the shell of the
// same tree deciphers with, and read back through the shell's own loader
// before it is written, so a configuration the shell would refuse is never
// produced. Every run draws a fresh nonce, so the output differs while its
// plain text stays the same.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Engine/Core/File.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/ThirdPartyConfigProvider.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Util/AesGcmCipher.h"

namespace {

using DadodeZOZ::Core::ThirdPartyConfigProvider;

constexpr std::string_view Usage =
    "usage: thirdpartyconfig PLAIN_JSON OUT_DIR\n"
    "\n"
    "Enciphers PLAIN_JSON, a JSON object {\"_configInfos\": {...}}, and writes it as\n"
    "OUT_DIR/ThirdPartyConfig.txt (OUT_DIR is created when missing; an existing file\n"
    "is replaced only once the new one is complete).\n"
    "The password is the build setting SHELL_TEXT_CIPHER_PASSWORD of this build tree.\n"
    "\n"
    "  PLAIN_JSON  the plain configuration, e.g. tools/thirdpartyconfig/ThirdPartyConfig.dev.json\n"
    "  OUT_DIR     the folder to write into; to refresh the development text, name app/Resources\n"
    "  --help      prints this text\n";

int Run(const std::filesystem::path& plainFile, const std::filesystem::path& outDir) {
    const std::optional<std::string> plainText = Engine::File::ReadFile(plainFile);
    if (!plainText) {
        std::cerr << "thirdpartyconfig: cannot read " << plainFile << "\n";
        return 1;
    }

    const std::string encrypted = DadodeZOZ::Save::AesGcmCipher::EncryptString(*plainText);
    const ThirdPartyConfigProvider::ConfigInfos records = ThirdPartyConfigProvider::LoadFromEncryptedText(encrypted);
    if (records.empty()) {
        std::cerr << "thirdpartyconfig: " << plainFile << " holds no record under \"_configInfos\"\n";
        return 1;
    }

    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    const std::filesystem::path out = outDir / "ThirdPartyConfig.txt";
    if (const std::error_code written =
            Engine::File::WriteFileAtomically(out, encrypted, Engine::File::Durability::ProcessKill)) {
        std::cerr << "thirdpartyconfig: cannot write " << out << ": " << written.message() << "\n";
        return 1;
    }
    std::cout << "thirdpartyconfig: wrote " << records.size() << " records to " << out << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << Usage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << Usage;
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "thirdpartyconfig: " << e.what() << "\n";
        return 1;
    }
}
