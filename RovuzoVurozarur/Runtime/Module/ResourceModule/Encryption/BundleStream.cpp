/*
 * Lets the base file stream fill the caller's buffer, then deciphers in place as many bytes as
 * were actually read.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleStream.h"

#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Encryption/BundleCipher.h"

namespace RovuzoVurozarur {

std::size_t BundleStream::Read(std::uint8_t* buffer, std::size_t count) {
    const std::size_t read = FileReadStream::Read(buffer, count);
    BundleCipher::Xor(buffer, read);
    return read;
}

}  // namespace RovuzoVurozarur
