#pragma once
// A scene file from a content package, handed as JSON text to the scene
// system, which builds its objects.
//
// Main thread only, like the handles that hold it.
#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class SceneAsset : public Object {
public:
    SceneAsset() = default;
    SceneAsset(std::string name, std::string json) : Object(std::move(name)), _json(std::move(json)) {}

    const std::string& Json() const { return _json; }

private:
    std::string _json;
};

}  // namespace Engine
