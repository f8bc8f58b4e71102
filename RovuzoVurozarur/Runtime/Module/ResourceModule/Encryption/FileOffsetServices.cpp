/*
 * Loads and writes bundles of the FileOffSet scheme. The device side reads a file, deciphers it
 * whole and serves every request, bundle, bytes or text, from that result. The web side only skips
 * a fixed header and loads what follows. Each encryption service mirrors one reader, so a change
 * to either form has to be made on both sides.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/FileOffsetServices.h"

#include <utility>

#include "Engine/Bundles/BundleFile.h"
#include "Engine/Bundles/ReadStream.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleCipher.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(FileOffsetEncryption, Engine::Bundles::IEncryptionServices);
ENGINE_REGISTER_CLASS(FileOffsetWebEncryption, Engine::Bundles::IEncryptionServices);

using namespace Engine::Bundles;

namespace {

// The file read and deciphered whole; the file is closed when this returns.
Bytes Decipher(const DecryptFileInfo& fileInfo) {
    return BundleCipher::AesDecrypt(ReadFileBytes(fileInfo.FileLoadPath), BundleCipher::ConfiguredOffsetKey());
}

}  // namespace

DecryptResult FileOffsetDecryption::LoadAssetBundle(const DecryptFileInfo& fileInfo) {
    // The stream takes over the deciphered bytes, so the bundle reads from memory and no longer
    // needs the file.
    auto stream = std::make_shared<MemoryReadStream>(Decipher(fileInfo));
    stream->Seek(0);
    auto bundle = BundleFile::Load(stream, fileInfo.BundleName, fileInfo.FileLoadCRC, ManagedReadBufferSize());
    // The stream goes back together with the bundle that was loaded from it, so the receiver can
    // keep it alive for later reads.
    return {std::move(bundle), std::move(stream)};
}

DecryptResult FileOffsetDecryption::LoadAssetBundleAsync(const DecryptFileInfo& fileInfo) {
    return LoadAssetBundle(fileInfo);
}

DecryptResult FileOffsetDecryption::LoadAssetBundleFallback(const DecryptFileInfo&) { return {}; }

Bytes FileOffsetDecryption::ReadFileData(const DecryptFileInfo& fileInfo) { return Decipher(fileInfo); }

// Bytes become characters one for one: no encoding is converted, and a byte order mark would stay
// in the text.
std::string FileOffsetDecryption::ReadFileText(const DecryptFileInfo& fileInfo) {
    const Bytes bytes = ReadFileData(fileInfo);
    return {bytes.begin(), bytes.end()};
}

std::shared_ptr<BundleFile> FileOffsetWebDecryption::LoadAssetBundle(const WebDecryptFileInfo& fileInfo) {
    // Guards the iterator arithmetic below, which would otherwise start past the end. Exactly 32
    // bytes pass and give an empty bundle; 40 bytes leave 8.
    if (fileInfo.FileData.size() < HeaderSize)
        throw Engine::Exception("The web bundle '" + fileInfo.BundleName + "' is shorter than its " +
                                std::to_string(HeaderSize) + "-byte header.");
    // The header's content is not looked at, only its length counts.
    Bytes bundle(fileInfo.FileData.begin() + HeaderSize, fileInfo.FileData.end());
    return BundleFile::LoadFromMemory(std::move(bundle), fileInfo.BundleName, fileInfo.FileLoadCRC);
}

EncryptResult FileOffsetEncryption::Encrypt(const EncryptFileInfo& fileInfo) { return AesEncrypt(fileInfo); }

EncryptResult FileOffsetEncryption::AesEncrypt(const EncryptFileInfo& fileInfo) {
    return {true, BundleCipher::AesEncrypt(ReadFileBytes(fileInfo.FileLoadPath), BundleCipher::ConfiguredOffsetKey())};
}

EncryptResult FileOffsetWebEncryption::Encrypt(const EncryptFileInfo& fileInfo) {
    // Uses the reader's own constant so that both sides agree on the offset: a 100-byte bundle is
    // written as 132 bytes.
    Bytes data(FileOffsetWebDecryption::HeaderSize, 0);
    const Bytes plain = ReadFileBytes(fileInfo.FileLoadPath);
    data.insert(data.end(), plain.begin(), plain.end());
    return {true, std::move(data)};
}

}  // namespace RovuzoVurozarur
