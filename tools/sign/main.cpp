// shell_sign PRIVATE_KEY_PEM FILE: writes FILE.sig, the raw Ed25519 signature
// of FILE, the form the code loader verifies. Serves the build of game-logic
// modules for development and tests; release content is signed elsewhere.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "Engine/Core/File.h"
#include "Engine/Crypto/Signature.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: shell_sign PRIVATE_KEY_PEM FILE\n";
        return 2;
    }
    std::optional<std::string> key = Engine::File::ReadFile(argv[1]);
    std::optional<std::string> data = Engine::File::ReadFile(argv[2]);
    if (!key || !data) {
        std::cerr << "shell_sign: cannot read " << (key ? argv[2] : argv[1]) << "\n";
        return 1;
    }
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data->data()), data->size());
    std::optional<Engine::Crypto::Bytes> signature = Engine::Crypto::Sign(*key, bytes);
    if (!signature) {
        std::cerr << "shell_sign: " << argv[1] << " is not an Ed25519 private key\n";
        return 1;
    }
    const std::string out = std::string(argv[2]) + ".sig";
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(signature->data()), static_cast<std::streamsize>(signature->size()));
    if (!file.flush()) {
        std::cerr << "shell_sign: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
