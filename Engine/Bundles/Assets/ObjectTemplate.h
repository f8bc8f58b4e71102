#pragma once
// A template of a scene object (a window, a prefab): the JSON tree of objects
// and components that the scene system instantiates.
#include <nlohmann/json.hpp>

#include "Engine/Core/Object.h"

namespace Engine {

class ObjectTemplate : public Object {
public:
    ObjectTemplate() = default;
    ObjectTemplate(std::string name, nlohmann::json tree) : Object(std::move(name)), _tree(std::move(tree)) {}

    const nlohmann::json& Tree() const { return _tree; }

private:
    nlohmann::json _tree;
};

}  // namespace Engine
