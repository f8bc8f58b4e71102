#pragma once
// A material: a shader name with float, colour and texture properties. Its
// source is JSON: {"shader": "UI/Default", "floats": {"_Alpha": 1},
// "colors": {"_Color": [1, 1, 1, 1]}, "textures": {"_MainTex": "icons"}}.
//
// Main thread only, like the handles that hold it.
#include <array>
#include <map>
#include <optional>
#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class Material : public Object {
public:
    using Color = std::array<float, 4>;

    Material() = default;
    explicit Material(std::string name) : Object(std::move(name)) {}

    const std::string& Shader() const { return _shader; }
    void SetShader(std::string shader) { _shader = std::move(shader); }
    std::optional<float> GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { _floats[property] = value; }
    std::optional<Color> GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color value) { _colors[property] = value; }
    // The asset location of a texture property; empty when unset.
    std::string GetTexture(const std::string& property) const;

    // Throws Engine::Exception when the JSON is malformed.
    static Material Parse(const std::string& name, const std::string& json);

private:
    std::string _shader;
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::map<std::string, std::string> _textures;
};

}  // namespace Engine
