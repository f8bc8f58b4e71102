// Watches the largest allocation made on the test's thread while a probe is
// open, through replaced global operators new and delete (forwarding to
// malloc and free). The sanitizers bring their own allocator, so the test
// is skipped under them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "tools/devhost/Gzip.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TRANSPORT_ALLOCATION_PROBE 0
#else
#define TRANSPORT_ALLOCATION_PROBE 1
#endif

namespace {

thread_local bool g_probing = false;
thread_local std::size_t g_largest = 0;

}  // namespace

#if TRANSPORT_ALLOCATION_PROBE
void* operator new(std::size_t size) {
    if (g_probing && size > g_largest) g_largest = size;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Compression = DadodeZOZ::Network::NetworkCompressionUtil;

// The largest single allocation `run` makes.
template <class F>
std::size_t LargestAllocationOf(F run) {
    g_largest = 0;
    g_probing = true;
    run();
    g_probing = false;
    return g_largest;
}

TEST(TransportGzip, TheOutputGrowsWithWhatInflatesNotWithTheSizeATrailerClaims) {
    if (!TRANSPORT_ALLOCATION_PROBE) GTEST_SKIP() << "the sanitizers own the allocator";
    Bytes body = *DevHostTool::Gzip::Compress(Bytes(60, 'a'));
    ASSERT_LT(body.size(), 100u);
    // The trailer's size, forged to just below the limit: the stream then fails its length check.
    const std::uint32_t claimed = Compression::MaxDecompressedBytes - 1;
    for (int i = 0; i < 4; ++i) body[body.size() - 4 + i] = static_cast<std::uint8_t>(claimed >> (8 * i));

    std::optional<Bytes> unpacked;
    const std::size_t largest = LargestAllocationOf([&] { unpacked = Compression::Decompress(body); });
    EXPECT_EQ(unpacked, std::nullopt);
    EXPECT_LT(largest, 64u * 1024u) << "a forged trailer reserved the output";

    const Bytes large(3u * 1024u * 1024u, 'b');
    const Bytes packed = *Compression::Compress(large);
    EXPECT_EQ(Compression::Decompress(packed), large) << "a large body still unpacks";
}

}  // namespace
