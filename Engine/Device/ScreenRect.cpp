/*
 * Formats a rectangle as text, with two decimals for each number.
 */
#include "Engine/Device/ScreenRect.h"

#include <fmt/format.h>

namespace Engine {

std::string ScreenRect::ToString() const {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

}  // namespace Engine
