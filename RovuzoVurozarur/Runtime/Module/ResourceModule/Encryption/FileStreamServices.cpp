/*
 * Loads and writes bundles of the FileStream scheme. On the device a bundle is read through a
 * stream that deciphers on the fly, while raw data, web bundles and the build's output are
 * processed whole in memory. All paths apply the same XOR, so what Encrypt writes is what the
 * readers undo, and the length never changes.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/FileStreamServices.h"

#include <utility>

#include "Engine/Bundles/BundleFile.h"
#include "Engine/Bundles/ReadStream.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleCipher.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleStream.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(FileStreamEncryption, Engine::Bundles::IEncryptionServices);

using namespace Engine::Bundles;

DecryptResult FileStreamDecryption::LoadAssetBundle(const DecryptFileInfo& fileInfo) {
    auto stream = std::make_shared<BundleStream>(fileInfo.FileLoadPath);
    auto bundle = BundleFile::Load(stream, fileInfo.BundleName, 0, ManagedReadBufferSize());
    // The bundle is read piece by piece from the open file, so the stream is returned with it and
    // has to outlive it.
    return {std::move(bundle), std::move(stream)};
}

DecryptResult FileStreamDecryption::LoadAssetBundleAsync(const DecryptFileInfo& fileInfo) {
    return LoadAssetBundle(fileInfo);
}

DecryptResult FileStreamDecryption::LoadAssetBundleFallback(const DecryptFileInfo&) { return {}; }

// Bypasses BundleStream, since the caller wants the entire content at once anyway.
Bytes FileStreamDecryption::ReadFileData(const DecryptFileInfo& fileInfo) {
    Bytes bytes = ReadFileBytes(fileInfo.FileLoadPath);
    BundleCipher::Xor(bytes.data(), bytes.size());
    return bytes;
}

std::string FileStreamDecryption::ReadFileText(const DecryptFileInfo& fileInfo) {
    const Bytes bytes = ReadFileData(fileInfo);
    return {bytes.begin(), bytes.end()};
}

std::shared_ptr<BundleFile> FileStreamWebDecryption::LoadAssetBundle(const WebDecryptFileInfo& fileInfo) {
    // The input is const and the XOR works in place, so it needs a copy of its own, which is then
    // moved into the bundle.
    Bytes bytes = fileInfo.FileData;
    BundleCipher::Xor(bytes.data(), bytes.size());
    return BundleFile::LoadFromMemory(std::move(bytes), fileInfo.BundleName, fileInfo.FileLoadCRC);
}

EncryptResult FileStreamEncryption::Encrypt(const EncryptFileInfo& fileInfo) {
    Bytes bytes = ReadFileBytes(fileInfo.FileLoadPath);
    BundleCipher::Xor(bytes.data(), bytes.size());
    return {true, std::move(bytes)};
}

}  // namespace RovuzoVurozarur
