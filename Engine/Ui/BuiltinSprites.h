#pragma once
// Sprites of the built-in resources by name, for UI images that take a
// sprite by name: "<name>.png" below the resources' root (Resources.h),
// decoded once and kept as a whole-texture sprite with its texture. A name
// that could leave the root (absolute, or with a ".." part) is refused, as
// names may come from texts the game shows.
//
// Main thread only.
#include <memory>
#include <string_view>

#include "Engine/Assets/Sprite.h"
#include "Engine/Assets/Texture2D.h"

namespace Engine {

class Image;

struct NamedSprite {
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture2D> texture;
};

class BuiltinSprites {
public:
    // None (both null) when the file is missing, refused or does not decode.
    static NamedSprite Load(std::string_view name);
    // Gives the image that sprite and its texture; false, changing nothing, when there is none.
    static bool SetOn(Image& image, std::string_view name);
    // Forgets the decoded sprites. Tests only.
    static void ResetForTests();
};

}  // namespace Engine
