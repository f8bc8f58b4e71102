/*
 * Loads named PNG files as sprites and hands them to images. Load looks in a process-wide cache,
 * then checks the path, reads, decodes and wraps the texture in a sprite; SetOn builds on it.
 */
#include "Engine/Ui/BuiltinSprites.h"

#include <map>
#include <string>
#include <vector>

#include "Engine/Core/File.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Ui/Image.h"

namespace Engine {
namespace {

// The transparent comparator std::less<> lets Load search by string_view without building a
// std::string.
std::map<std::string, NamedSprite, std::less<>>& Cache() {
    static auto& cache = *new std::map<std::string, NamedSprite, std::less<>>();  // leaked: ProcessState.h
    return cache;
}

bool Refused(const std::filesystem::path& path) {
    if (path.empty() || path.is_absolute() || path.has_root_path()) return true;
    // Compares whole path parts: "icons/../x" has a ".." part and is refused, while "a..b" is a
    // single part and passes.
    for (const auto& part : path)
        if (part == "..") return true;
    return false;
}

}  // namespace

NamedSprite BuiltinSprites::Load(std::string_view name) {
    auto& cache = Cache();
    if (auto found = cache.find(name); found != cache.end()) return found->second;
    const std::filesystem::path relative{std::string(name) + ".png"};
    if (Refused(relative)) return {};
    const std::optional<std::string> png = File::ReadFile(Resources::Root() / relative);
    if (!png) return {};
    const std::vector<std::uint8_t> bytes(png->begin(), png->end());
    std::shared_ptr<Texture2D> texture = Texture2D::Decode(std::string(name), bytes);
    if (!texture) return {};
    auto sprite = std::make_shared<Sprite>(
        std::string(name), Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
        0.5f, 0.5f, 100.0f);
    NamedSprite loaded{std::move(sprite), std::move(texture)};
    // Only successes are cached, so a name that failed is tried again from the file on the next
    // call.
    cache.emplace(std::string(name), loaded);
    return loaded;
}

bool BuiltinSprites::SetOn(Image& image, std::string_view name) {
    NamedSprite loaded = Load(name);
    // Load fills both pointers or neither, so testing the sprite covers the texture too.
    if (!loaded.sprite) return false;
    image.SetSprite(std::move(loaded.sprite));
    image.SetTexture(std::move(loaded.texture));
    return true;
}

void BuiltinSprites::ResetForTests() { Cache().clear(); }

}  // namespace Engine
