#pragma once
// A template of a scene object (a window, a prefab): one object tree in the
// scene file format (see SceneDocument.h) held in memory, from which
// Instantiate makes live objects. Templates come from files or from content
// packages. Reading one checks nothing yet: a malformed tree fails at
// Instantiate, with nothing left behind. Copies share the one tree, which no
// one changes.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "Engine/Core/Object.h"

namespace Engine {

class ObjectTemplate : public Object {
public:
    ObjectTemplate() = default;
    // `origin` names the template in error messages and is its object name.
    ObjectTemplate(nlohmann::json document, std::string origin);
    // Exception when the file cannot be read, FormatException when it is not JSON.
    static ObjectTemplate Load(const std::string& path);

    // A null document for a template made empty.
    const nlohmann::json& Document() const;
    const std::string& Origin() const { return _origin; }

private:
    std::shared_ptr<const nlohmann::json> _document;
    std::string _origin;
};

}  // namespace Engine
