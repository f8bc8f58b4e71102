#pragma once
// When the memory pool's strict checks are on; held by MemoryPoolSetting.
#include <cstdint>

namespace RovuzoVurozarur {

enum class MemoryStrictCheckType : std::uint8_t {
    AlwaysEnable = 0,
    OnlyEnableWhenDevelopment = 1,
    OnlyEnableInEditor = 2,
    AlwaysDisable = 3,
};

}  // namespace RovuzoVurozarur
