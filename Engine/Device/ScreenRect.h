#pragma once
// A rectangle on the screen in pixels, origin at the bottom left.
#include <string>

#include "Engine/Resources/SettingsFields.h"

namespace Engine {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    // "(x:0.00, y:0.00, width:1080.00, height:2400.00)"
    std::string ToString() const;
    bool operator==(const ScreenRect&) const = default;
    ENGINE_SETTINGS_FIELDS(x, y, width, height)
};

}  // namespace Engine
