/*
 * Keeps a material's properties in three maps, one for each kind, and fills them from JSON.
 * Lookups leave the maps unchanged and report a missing property through an empty result.
 */
#include "Engine/Assets/Material.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Exception.h"

namespace Engine {

ENGINE_REGISTER_CLASS(Material, Object);

std::optional<float> Material::GetFloat(const std::string& property) const {
    auto it = _floats.find(property);
    if (it == _floats.end()) return std::nullopt;
    return it->second;
}

std::optional<Material::Color> Material::GetColor(const std::string& property) const {
    auto it = _colors.find(property);
    if (it == _colors.end()) return std::nullopt;
    return it->second;
}

// A property stored as an empty string looks the same as one that is not set.
std::string Material::GetTexture(const std::string& property) const {
    auto it = _textures.find(property);
    return it == _textures.end() ? std::string() : it->second;
}

Material Material::Parse(const std::string& name, const std::string& json) {
    try {
        const auto doc = nlohmann::json::parse(json);
        Material material(name);
        // The shader is required, so at() throws when it is missing; the three property groups
        // default to empty maps.
        material._shader = doc.at("shader").get<std::string>();
        material._floats = doc.value("floats", std::map<std::string, float>{});
        material._colors = doc.value("colors", std::map<std::string, Color>{});
        material._textures = doc.value("textures", std::map<std::string, std::string>{});
        return material;
    } catch (const nlohmann::json::exception& e) {
        // Callers see only the engine's exception type for bad JSON, with the material's name
        // added.
        throw Exception("Material '" + name + "' is malformed: " + e.what());
    }
}

}  // namespace Engine
