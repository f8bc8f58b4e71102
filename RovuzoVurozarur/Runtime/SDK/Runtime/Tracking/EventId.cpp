/*
 * Builds the identifier from two 64-bit random draws, overwriting the version and variant bits
 * before the digits are written.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/EventId.h"

#include <cstdint>
#include <random>

namespace DadodeZOZ::Tracking {

std::string NewEventId() {
    thread_local std::mt19937_64 random{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::uint64_t high = random(), low = random();
    // Replaces the 13th hex digit with 4, so a third group drawn as a3f1 becomes 43f1.
    high = (high & ~0xF000ull) | 0x4000ull;            // version 4
    low = (low & ~(0xC0ull << 56)) | (0x80ull << 56);  // RFC 4122 variant
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(36, '-');
    int at = 0;
    auto put = [&](std::uint64_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            // Steps over a prefilled hyphen: the ninth digit lands at index 9, not 8.
            if (at == 8 || at == 13 || at == 18 || at == 23) ++at;
            text[at++] = Digits[(bits >> (i * 4)) & 0xF];
        }
    };
    put(high, 16);
    put(low, 16);
    return text;
}

}  // namespace DadodeZOZ::Tracking
