#include "RovuzoVurozarur/Runtime/Core/Utility/Marshal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "RovuzoVurozarur/Runtime/Core/Utility/FrameworkException.h"

namespace RovuzoVurozarur::Utility::Marshal {
namespace {

std::unique_ptr<std::byte[]>& CachedHGlobal() {
    static auto& block = *new std::unique_ptr<std::byte[]>();  // leaked: ProcessState.h
    return block;
}
int s_cachedHGlobalSize = 0;

// True when `length` bytes from `startIndex` lie inside `size` bytes.
bool Fits(size_t size, int startIndex, int length) {
    return static_cast<std::uint64_t>(startIndex) + static_cast<std::uint64_t>(length) <= size;
}

}  // namespace

int CachedHGlobalSize() { return s_cachedHGlobalSize; }

void EnsureCachedHGlobalSize(int ensureSize) {
    if (ensureSize < 0) throw FrameworkException("Ensure size is invalid.");
    if (CachedHGlobal() && s_cachedHGlobalSize >= ensureSize) return;
    std::int64_t rounded = (static_cast<std::int64_t>(ensureSize) + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE;
    if (rounded > INT_MAX) throw FrameworkException("Ensure size is invalid.");
    FreeCachedHGlobal();
    CachedHGlobal() = std::make_unique<std::byte[]>(static_cast<size_t>(rounded));
    s_cachedHGlobalSize = static_cast<int>(rounded);
}

void FreeCachedHGlobal() {
    CachedHGlobal().reset();
    s_cachedHGlobalSize = 0;
}

namespace Detail {

// The structure's layout at the start of the block, zeros after it up to
// `structureSize`.
static std::byte* Stage(const void* structure, int nativeSize, int structureSize) {
    EnsureCachedHGlobalSize(std::max(nativeSize, structureSize));
    std::byte* block = CachedHGlobal().get();
    std::memcpy(block, structure, static_cast<size_t>(nativeSize));
    if (structureSize > nativeSize) std::memset(block + nativeSize, 0, static_cast<size_t>(structureSize - nativeSize));
    return block;
}

std::vector<std::uint8_t> WriteNew(const void* structure, int nativeSize, int structureSize) {
    if (structureSize < 0) throw FrameworkException("Structure size is invalid.");
    const std::byte* block = Stage(structure, nativeSize, structureSize);
    auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
    return std::vector<std::uint8_t>(bytes, bytes + structureSize);
}

void WriteInto(const void* structure, int nativeSize, int structureSize, std::span<std::uint8_t> result,
               int startIndex) {
    if (structureSize < 0) throw FrameworkException("Structure size is invalid.");
    if (!result.data()) throw FrameworkException("Result is invalid.");
    if (startIndex < 0) throw FrameworkException("Start index is invalid.");
    if (!Fits(result.size(), startIndex, structureSize)) throw FrameworkException("Result length is not enough.");
    const std::byte* block = Stage(structure, nativeSize, structureSize);
    std::memcpy(result.data() + startIndex, block, static_cast<size_t>(structureSize));
}

void ReadFrom(void* structure, int nativeSize, int structureSize, std::span<const std::uint8_t> buffer,
              int startIndex) {
    if (structureSize < 0) throw FrameworkException("Structure size is invalid.");
    if (!buffer.data()) throw FrameworkException("Buffer is invalid.");
    if (startIndex < 0) throw FrameworkException("Start index is invalid.");
    if (!Fits(buffer.size(), startIndex, structureSize)) throw FrameworkException("Buffer length is not enough.");
    EnsureCachedHGlobalSize(std::max(nativeSize, structureSize));
    std::byte* block = CachedHGlobal().get();
    std::memcpy(block, buffer.data() + startIndex, static_cast<size_t>(structureSize));
    if (structureSize < nativeSize)
        std::memset(block + structureSize, 0, static_cast<size_t>(nativeSize - structureSize));
    std::memcpy(structure, block, static_cast<size_t>(nativeSize));
}

}  // namespace Detail
}  // namespace RovuzoVurozarur::Utility::Marshal
