// Watches the largest allocation made on the test's thread while a probe is
// open: through the sanitizers' allocation hook when they own the
// allocator, otherwise through replaced global operators new and delete
// (forwarding to malloc and free).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "tools/devhost/Gzip.h"

namespace {

thread_local bool g_probing = false;
thread_local std::size_t g_largest = 0;

void Seen(std::size_t size) {
    if (g_probing && size > g_largest) g_largest = size;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void InstallProbe() {
    static const int installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, std::size_t size) { Seen(size); }, [](const volatile void*) {});
    (void)installed;
}
}  // namespace
#else
void* operator new(std::size_t size) {
    Seen(size);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
namespace {
void InstallProbe() {}
}  // namespace
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Compression = DadodeZOZ::Network::NetworkCompressionUtil;

// The largest single allocation `run` makes.
template <class F>
std::size_t LargestAllocationOf(F run) {
    InstallProbe();
    g_largest = 0;
    g_probing = true;
    run();
    g_probing = false;
    return g_largest;
}

TEST(TransportGzip, TheOutputGrowsWithWhatInflatesNotWithTheSizeATrailerClaims) {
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
