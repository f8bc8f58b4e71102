/*
 * Compares a file with its listed size and hash, cheapest test first, and answers with the first
 * reason that fails.
 */
#include "Engine/Bundles/Download/FileCheck.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

#include "Engine/Crypto/Signature.h"

namespace Engine::Bundles {

std::string CheckFile(const std::filesystem::path& file, std::uint64_t size, const std::string& sha256Hex) {
    std::error_code error;
    const auto actual = std::filesystem::file_size(file, error);
    if (error) return "Bundle file " + file.string() + " cannot be read: " + error.message();
    // A wrong length settles the matter without reading the file.
    if (actual != size)
        return "Bundle file " + file.string() + " has " + std::to_string(actual) + " bytes; the manifest lists " +
               std::to_string(size) + ".";
    std::ifstream in(file, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!in || !digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return "Bundle file " + file.string() + " cannot be read.";
    std::vector<char> chunk(1 << 20);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and ends the loop, yet its bytes still count: a 2.5
        // MiB file arrives as 1, 1 and 0.5 MiB.
        if (in.gcount() > 0) EVP_DigestUpdate(digest.get(), chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return "Bundle file " + file.string() + " cannot be read.";
    std::uint8_t hash[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(digest.get(), hash, &length);
    // This compares text, so the manifest's hash must use the same letter case as ToHex.
    if (Crypto::ToHex({hash, length}) != sha256Hex)
        return "Bundle file " + file.string() + " does not match its SHA-256 in the manifest.";
    return {};
}

}  // namespace Engine::Bundles
