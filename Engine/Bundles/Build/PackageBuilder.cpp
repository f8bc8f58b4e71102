/*
 * Packs a described source folder into a signed package. Each bundle is assembled in memory,
 * staged on disk and, if encryption services are named, replaced by its enciphered form, while its
 * manifest entry takes the checksums and size. The manifest is turned into text only when every
 * entry is filled in, and the signature covers exactly those bytes. Until the commit at the end,
 * an exception from any step discards the staged files.
 */
#include "Engine/Bundles/Build/PackageBuilder.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "Engine/Bundles/AssetDecoder.h"
#include "Engine/Bundles/Build/PackageDescription.h"
#include "Engine/Bundles/BundleFile.h"
#include "Engine/Bundles/PackageFiles.h"
#include "Engine/Bundles/Services/EncryptionServices.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "Engine/Crypto/Signature.h"

namespace Engine::Bundles::Build {
namespace {

// One check covers both a failed open and a failed write, because a stream that did not open stays
// in its failed state.
void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw Exception("Cannot write " + path.string());
}

// Low byte first whatever the host's byte order: 258 becomes 02 01 00 00. BundleFile reads the
// header back the same way.
void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Collects the payload and the index side by side and puts the file together last, because the
// header needs the length of the finished index text.
Bytes WriteBundle(const std::filesystem::path& sourceDir, const BundleSource& bundle) {
    Bytes payload;
    nlohmann::json assets = nlohmann::json::array();
    for (const auto& asset : bundle.Assets) {
        const Bytes bytes = ReadFileBytes(sourceDir / asset.Path);
        // What the loader could not read is not shipped: a text declared as a
        // sound would fail on every device instead of here.
        try {
            // The decoded result is dropped; only whether decoding throws matters. The bundle
            // receives the source bytes unchanged.
            AssetDecoder::Decode(asset.Kind, asset.Path, bytes);
        } catch (const Exception& e) {
            throw Exception("Asset '" + asset.Path + "' does not read as its kind " + asset.Kind + ": " + e.what());
        }
        // The offset is the payload size before this asset is appended, so the entry must be made
        // first. Two assets of 5 and 3 bytes get offsets 0 and 5.
        assets.push_back(
            {{"path", asset.Path}, {"type", asset.Kind}, {"offset", payload.size()}, {"size", bytes.size()}});
        payload.insert(payload.end(), bytes.begin(), bytes.end());
    }
    const std::string index = nlohmann::json{{"bundle", bundle.Name}, {"assets", assets}}.dump();
    Bytes out(BundleFile::Magic, BundleFile::Magic + sizeof BundleFile::Magic);
    PutU32(out, BundleFile::FormatVersion);
    PutU32(out, static_cast<std::uint32_t>(index.size()));
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The files of one pack, written under temporary names beside their final
// ones and moved into place only when every one is written, bundles first
// and the version file last, so a failed pack leaves the package in the
// folder as it was and a reader never meets a manifest without its bundles.
class StagedFiles {
public:
    explicit StagedFiles(std::filesystem::path folder) : _folder(std::move(folder)) {}
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    // Removes what Commit has not moved; after a full commit the list is empty. The error code
    // overload keeps a failed removal from throwing while another exception may be unwinding.
    ~StagedFiles() {
        std::error_code ignored;
        for (const auto& name : _names) std::filesystem::remove(Staged(name), ignored);
    }

    // Where `name` is written until Commit; writing it again replaces it.
    std::filesystem::path Staged(const std::string& name) const { return _folder / (name + ".partial"); }
    void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
        // The name is noted before the write, so a half-written file is cleaned up too. Writing a
        // name again keeps its first place in the commit order.
        if (std::find(_names.begin(), _names.end(), name) == _names.end()) _names.push_back(name);
        WriteFile(Staged(name), data, size);
    }
    void Write(const std::string& name, const std::string& text) {
        Write(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }

    // A name leaves the list only after its file has been moved, so when a rename fails the
    // destructor still finds the temporary files that remain.
    void Commit() {
        while (!_names.empty()) {
            std::error_code error;
            std::filesystem::rename(Staged(_names.front()), _folder / _names.front(), error);
            if (error)
                throw Exception("Cannot move " + _names.front() + " into " + _folder.string() + ": " + error.message());
            _names.erase(_names.begin());
        }
    }

private:
    std::filesystem::path _folder;
    std::vector<std::string> _names;  // in commit order
};

// An empty name gives null, which Build takes as "store the bundles plain". A name that is given
// but cannot be resolved or created throws instead of falling back to plain bundles.
std::unique_ptr<IEncryptionServices> CreateEncryption(const std::string& name) {
    if (name.empty()) return nullptr;
    const Type* type = TypeRegistry::GetType(name);
    if (!type) throw Exception("Unknown encryption services '" + name + "'.");
    auto services = type->Create<IEncryptionServices>();
    if (!services) throw Exception("'" + name + "' cannot be created as encryption services.");
    return services;
}

}  // namespace

PackResult PackageBuilder::Build(const PackOptions& options) {
    // The version becomes part of the manifest and signature file names, so it is checked before
    // any path is built from it.
    if (!PackageFiles::IsValidName(options.Version))
        throw Exception("Unsafe package version: '" + options.Version + "'.");
    const auto description = PackageDescription::Load(options.SourceDir);
    auto encryption = CreateEncryption(description.Encryption);
    std::filesystem::create_directories(options.OutputDir);

    PackResult result{description.PackageName, options.Version, {}};
    // ToSourceManifest adds one entry per described bundle in the same order, which is why index i
    // below fits both lists.
    PackageManifest manifest = description.ToSourceManifest(options.Version);
    StagedFiles files(options.OutputDir);
    for (std::size_t i = 0; i < description.Bundles.size(); ++i) {
        const auto& source = description.Bundles[i];
        ManifestBundle& entry = manifest.Bundles[i];
        entry.FileName = source.Name + PackageFiles::BundleExtension;
        Bytes plain = WriteBundle(options.SourceDir, source);
        // Taken before encryption, since the CRC describes the plain bundle, while the size and
        // SHA-256 below describe the stored bytes.
        entry.Crc = Crc32(plain);
        // The encryption services receive a file path rather than the bytes, so the plain bundle
        // has to be on disk before they are called.
        files.Write(entry.FileName, plain.data(), plain.size());
        Bytes stored = std::move(plain);
        if (encryption) {
            EncryptResult encrypted = encryption->Encrypt({source.Name, files.Staged(entry.FileName).string()});
            // The services may leave a bundle as it is; then the plain file stays staged and the
            // entry is not marked as encrypted.
            if (encrypted.Encrypted) {
                stored = std::move(encrypted.EncryptedData);
                entry.Encrypted = true;
                files.Write(entry.FileName, stored.data(), stored.size());
            }
        }
        entry.Size = stored.size();
        entry.Sha256 = Crypto::Sha256Hex(stored);
        result.Files.push_back(entry.FileName);
    }

    const std::string manifestText = manifest.ToJson();
    const Bytes manifestBytes(manifestText.begin(), manifestText.end());
    const auto signature = Crypto::Sign(options.PrivateKeyPem, manifestBytes);
    // Nothing has been moved at this point, so a rejected key costs only the staged files.
    if (!signature) throw Exception("The signing key is not a valid Ed25519 private key.");
    const auto manifestName = PackageFiles::ManifestFileName(description.PackageName, options.Version);
    const auto signatureName = PackageFiles::SignatureFileName(description.PackageName, options.Version);
    const auto versionName = PackageFiles::VersionFileName(description.PackageName);
    files.Write(manifestName, manifestText);
    files.Write(signatureName, Crypto::ToHex(*signature));
    // Written last because the order of first writes is the order in which Commit moves the files.
    files.Write(versionName, options.Version);
    files.Commit();
    result.Files.insert(result.Files.end(), {manifestName, signatureName, versionName});
    return result;
}

}  // namespace Engine::Bundles::Build
