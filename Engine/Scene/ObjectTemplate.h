#pragma once
// A template file (one object tree, see SceneDocument.h) held in memory, from
// which Instantiate makes live objects. Reading it checks nothing yet: a
// malformed tree fails at Instantiate, with nothing left behind.
#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class ObjectTemplate {
public:
    // `origin` names the template in error messages.
    ObjectTemplate(nlohmann::json document, std::string origin)
        : _document(std::move(document)), _origin(std::move(origin)) {}
    // Exception when the file cannot be read, FormatException when it is not JSON.
    static ObjectTemplate Load(const std::string& path);

    const nlohmann::json& Document() const { return _document; }
    const std::string& Origin() const { return _origin; }

private:
    nlohmann::json _document;
    std::string _origin;
};

}  // namespace Engine
