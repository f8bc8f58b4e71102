#pragma once
#include <cstdint>

namespace RovuzoVurozarur {

// How a tween of several cycles repeats; interpreted by the tween helper.
enum class CycleMode : std::int32_t { Restart = 0, Yoyo = 1, Incremental = 2, Rewind = 3 };

}  // namespace RovuzoVurozarur
