#pragma once
// The ciphers of the two bundle encryption schemes, shared by the content
// build's encryption services and the device's decryption services.
//
// FileOffSet: AES-128 in CFB mode with 128-bit feedback segments; the key and
// the initialisation vector are one and the same 16 bytes: the UTF-8 bytes of
// the SDK configuration's `_AesKey`, in reverse order, built anew at every
// use. CFB does not pad, so PKCS#7 padding is added here: the enciphered file
// is the plain length rounded up to the next multiple of 16, a whole block
// added when it already is one (16 plain bytes become 32).
//
// FileStream: every byte combined by XOR with BundleStream::KEY.
//
// Both are obfuscation only: a package's integrity rests on its signed
// manifest and the per-file SHA-256 that the package system checks.
//
// Stateless; any thread (the SDK configuration is read where the key is built).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Engine/Bundles/ReadStream.h"

namespace RovuzoVurozarur::BundleCipher {

using Engine::Bundles::Bytes;

// The FileOffSet key from `aesKey`; throws Engine::Exception unless it is 16
// bytes of UTF-8.
Bytes OffsetKey(std::string_view aesKey);
// The FileOffSet key from the SDK configuration's `_AesKey`; throws
// Engine::Exception when there is no configuration or the key is not 16 bytes.
Bytes ConfiguredOffsetKey();

// Throw Engine::Exception when the cipher fails; Decrypt also when the data
// is not a whole number of blocks or its padding is damaged (a wrong key
// shows there).
Bytes AesEncrypt(const Bytes& plain, const Bytes& key);
Bytes AesDecrypt(const Bytes& enciphered, const Bytes& key);

void Xor(std::uint8_t* bytes, std::size_t count);

}  // namespace RovuzoVurozarur::BundleCipher
