/*
 * Finds the DT_SONAME string of a 64-bit ELF image by walking the section headers to the dynamic
 * section, then its entries, then the string table it links to. Each structure is copied out
 * through ReadAt, which checks bounds, and a malformed one ends the search with nullopt.
 */
#include "Engine/Code/ModuleImage.h"

#include <elf.h>

#include <bit>
#include <cstring>

namespace Engine::Code {
namespace {

#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
#error "game-logic modules are not supported on this machine"
#endif
constexpr unsigned char kByteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

template <class T>
bool ReadAt(std::span<const std::uint8_t> image, std::uint64_t offset, T& out) {
    // Compares by subtraction because offset + sizeof(T) could wrap around; memcpy avoids reading
    // through a misaligned pointer.
    if (offset > image.size() || sizeof(T) > image.size() - offset) return false;
    std::memcpy(&out, image.data() + offset, sizeof(T));
    return true;
}

bool ReadSection(std::span<const std::uint8_t> image, const Elf64_Ehdr& header, std::uint64_t index, Elf64_Shdr& out) {
    if (index >= header.e_shnum) return false;
    // Cannot wrap: e_shnum is 16 bits wide and the caller has already checked e_shoff against the
    // image size.
    return ReadAt(image, header.e_shoff + index * sizeof(Elf64_Shdr), out);
}

}  // namespace

std::optional<std::string> ReadModuleName(std::span<const std::uint8_t> image) {
    Elf64_Ehdr header;
    if (!ReadAt(image, 0, header)) return std::nullopt;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != kByteOrder || header.e_type != ET_DYN || header.e_machine != kMachine ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff > image.size())
        return std::nullopt;

    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic, strings;
        if (!ReadSection(image, header, i, dynamic)) return std::nullopt;
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        if (!ReadSection(image, header, dynamic.sh_link, strings) || dynamic.sh_offset > image.size() ||
            strings.sh_offset > image.size() || strings.sh_size > image.size() - strings.sh_offset)
            return std::nullopt;
        // A bogus sh_size cannot run the loop past the image, since the first entry that ReadAt
        // refuses ends it.
        for (std::uint64_t k = 0; k < dynamic.sh_size / sizeof(Elf64_Dyn); ++k) {
            Elf64_Dyn entry;
            if (!ReadAt(image, dynamic.sh_offset + k * sizeof(Elf64_Dyn), entry) || entry.d_tag == DT_NULL)
                return std::nullopt;
            if (entry.d_tag != DT_SONAME) continue;
            // Guarantees that `room` below is at least 1.
            if (entry.d_un.d_val >= strings.sh_size) return std::nullopt;
            const char* begin = reinterpret_cast<const char*>(image.data() + strings.sh_offset + entry.d_un.d_val);
            std::size_t room = strings.sh_size - entry.d_un.d_val;
            // In a 10-byte table with the name at 4, room is 6; a length of 6 means strnlen met no
            // zero byte.
            std::size_t length = strnlen(begin, room);
            if (length == room) return std::nullopt;  // not terminated inside its table
            return std::string(begin, length);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace Engine::Code
