#pragma once
// Scene and template files: JSON trees of objects.
//
//   scene file:    { "objects": [ <object>, ... ] }
//   template file: <object>
//   <object>:      { "name": "UIRoot", "active": true,
//                    "position": [0, 0, 0], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1],
//                    "components": [ { "type": "Full.Type.Name", "enabled": true,
//                                      "fields": { "speed": 2.5 } } ],
//                    "children": [ <object>, ... ] }
//
// Every key is optional. A component names its class by registered type name
// ("Full.Name", or "Full.Name, Module" for a game-logic module); its "fields"
// go through the component's SerializeFields. A type that is not a known
// component is skipped with a warning, like a missing script; a key or field
// of the wrong JSON type fails the whole read with FormatException, and
// nothing of it is left behind. So do objects nested more than 100 deep, and
// a file whose JSON nests more than 256 levels deep fails to parse: reading
// recurses per level. Error messages quote a wrong value as a short excerpt.
// Used by SceneManager, ObjectTemplate and Instantiate; Instantiate copies
// live objects through the same serialized fields.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Engine::Detail {

// Owns a tree of detached objects until it is placed in a scene.
struct DetachedDeleter {
    void operator()(GameObject* object) const;
};
using DetachedObject = std::unique_ptr<GameObject, DetachedDeleter>;

class SceneDocument {
public:
    // `origin` names the file in error messages.
    static std::vector<DetachedObject> ReadScene(const nlohmann::json& document, const std::string& origin);
    static DetachedObject ReadObject(const nlohmann::json& object, const std::string& origin);
    // A detached copy of a live object and its children: each component made
    // anew and given the original's serialized fields.
    static DetachedObject CloneObject(const GameObject& original);
    // Parses a file; Exception when it cannot be read, FormatException when it
    // is not JSON or nests arrays and objects deeper than 256 levels.
    static nlohmann::json ParseFile(const std::string& path);
    // The same for text already in memory (package assets); `origin` starts
    // every error message.
    static nlohmann::json ParseText(std::string_view text, const std::string& origin);
};

}  // namespace Engine::Detail
