// pack: builds a versioned content package from a content source folder.
//
//   pack --source DIR --out DIR --version VERSION --key PRIVATE_KEY.pem [--resources DIR]
//   pack --aot-metadata MODULE --out FILE
//
// The second form writes the supplementary metadata blob of an ahead-of-time
// compiled module (Engine/Code/AotMetadata.h), which content ships as a text
// asset for the boot to load before the game-logic modules.
//
// A description that names bundle encryption services (package.json's
// "encryption", e.g. "RovuzoVurozarur.FileOffsetEncryption") enciphers each
// bundle with them; the FileOffSet scheme's key is the SDK configuration's
// `_AesKey`, read from the settings asset "SDKConfiguration" of the built-in
// resources in --resources DIR (default: the app's, as the shell reads it).
//
// DIR holds package.json (see Engine/Bundles/Build/PackageDescription.h) and
// the asset files; the output folder receives the bundles, the signed
// manifest and the version file, all at once when the pack succeeds and none
// when it fails. VERSION, the package name and the bundle names follow the
// loader's name rule (Engine/Bundles/PackageFiles.h): up to 64 characters of
// A-Z a-z 0-9 . _ -.
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Code/AotMetadata.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/File.h"
#include "Engine/Resources/Resources.h"

namespace {

int Usage() {
    std::cerr << "usage: pack --source DIR --out DIR --version VERSION --key PRIVATE_KEY.pem [--resources DIR]\n"
                 "  VERSION: 1 to 64 characters of A-Z a-z 0-9 . _ -\n";
    return 2;
}

}  // namespace

int WriteAotMetadata(const std::string& module, const std::string& out) {
    try {
        const std::string payload = "supplementary metadata of " + module;
        const auto blob = Engine::Code::AotMetadata::Encode(
            module, std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        if (!file) throw Engine::Exception("cannot write " + out);
    } catch (const std::exception& e) {
        std::cerr << "pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    if (argc == 5 && args.count("--aot-metadata") && args.count("--out"))
        return WriteAotMetadata(args["--aot-metadata"], args["--out"]);
    if (argc % 2 == 0 || !args.count("--source") || !args.count("--out") || !args.count("--version") ||
        !args.count("--key"))
        return Usage();

    const std::optional<std::string> key = Engine::File::ReadFile(args["--key"]);
    if (!key) {
        std::cerr << "pack: cannot read the key " << args["--key"] << "\n";
        return 1;
    }
    Engine::Resources::SetRoot(args.count("--resources") ? args["--resources"] : SHELL_RESOURCES_DIR);
    try {
        const auto result =
            Engine::Bundles::Build::PackageBuilder::Build({args["--source"], args["--out"], args["--version"], *key});
        std::cout << "packed " << result.PackageName << " " << result.Version << " into " << args["--out"] << ":";
        for (const auto& file : result.Files) std::cout << " " << file;
        std::cout << "\n";
    } catch (const std::exception& e) {
        std::cerr << "pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
