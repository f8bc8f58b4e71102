#pragma once
// Utility::Marshal: fixed-layout structures (trivially copyable types, in
// their native layout) to and from bytes through one cached block of memory
// that grows in whole multiples of BLOCK_SIZE and is reused until
// FreeCachedHGlobal (the module system's shut-down frees it).
//
// An explicit structure size may differ from the native size: the block is
// always large enough for both, bytes beyond the structure are zeros, and a
// structure read from fewer bytes than its size has the rest zeroed.
//
// Argument checks throw FrameworkException with fixed texts and leave the
// buffers and the block unchanged. A byte span with no storage counts as none.
//
// Thread safety: none; the block belongs to one thread at a time (the main thread).
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace RovuzoVurozarur::Utility::Marshal {

constexpr int BLOCK_SIZE = 4096;

// The block's size in bytes; 0 when there is none.
int CachedHGlobalSize();
// Grows the block to hold `ensureSize` bytes ("Ensure size is invalid." when
// negative or beyond what a size can hold); the old contents are not kept.
void EnsureCachedHGlobalSize(int ensureSize);
void FreeCachedHGlobal();

template <class T>
concept Structure = std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>;

namespace Detail {
std::vector<std::uint8_t> WriteNew(const void* structure, int nativeSize, int structureSize);
void WriteInto(const void* structure, int nativeSize, int structureSize, std::span<std::uint8_t> result,
               int startIndex);
void ReadFrom(void* structure, int nativeSize, int structureSize, std::span<const std::uint8_t> buffer, int startIndex);
}  // namespace Detail

// A new array of `structureSize` bytes (default: the native size) holding the
// structure's layout. "Structure size is invalid." when negative.
template <Structure T>
std::vector<std::uint8_t> StructureToBytes(const T& structure, int structureSize = static_cast<int>(sizeof(T))) {
    return Detail::WriteNew(&structure, static_cast<int>(sizeof(T)), structureSize);
}

// Writes `structureSize` bytes of the layout into `result` from `startIndex`
// on. Checks in order: "Structure size is invalid.", "Result is invalid.",
// "Start index is invalid.", "Result length is not enough.".
template <Structure T>
void StructureToBytes(const T& structure, int structureSize, std::span<std::uint8_t> result, int startIndex = 0) {
    Detail::WriteInto(&structure, static_cast<int>(sizeof(T)), structureSize, result, startIndex);
}
template <Structure T>
void StructureToBytes(const T& structure, std::span<std::uint8_t> result, int startIndex = 0) {
    StructureToBytes(structure, static_cast<int>(sizeof(T)), result, startIndex);
}

// A new T from `structureSize` bytes of `buffer` from `startIndex` on. Checks
// in order: "Structure size is invalid.", "Buffer is invalid.", "Start index
// is invalid.", "Buffer length is not enough.".
template <Structure T>
T BytesToStructure(int structureSize, std::span<const std::uint8_t> buffer, int startIndex = 0) {
    T structure{};
    Detail::ReadFrom(&structure, static_cast<int>(sizeof(T)), structureSize, buffer, startIndex);
    return structure;
}
template <Structure T>
T BytesToStructure(std::span<const std::uint8_t> buffer, int startIndex = 0) {
    return BytesToStructure<T>(static_cast<int>(sizeof(T)), buffer, startIndex);
}

}  // namespace RovuzoVurozarur::Utility::Marshal
