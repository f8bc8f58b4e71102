/*
 * Keeps a parsed object tree behind a shared pointer to const, so copying a template copies the
 * pointer and not the tree.
 */
#include "Engine/Scene/ObjectTemplate.h"

#include <nlohmann/json.hpp>

#include "Engine/Scene/SceneDocument.h"

namespace Engine {

ENGINE_REGISTER_CLASS(ObjectTemplate, Object);

ObjectTemplate::ObjectTemplate(nlohmann::json document, std::string origin)
    : Object(origin),
      _document(std::make_shared<const nlohmann::json>(std::move(document))),
      _origin(std::move(origin)) {}

ObjectTemplate ObjectTemplate::Load(const std::string& path) {
    return ObjectTemplate(Detail::SceneDocument::ParseFile(path), path);
}

const nlohmann::json& ObjectTemplate::Document() const {
    // Static, so the reference returned for an empty template outlives the call.
    static const nlohmann::json none;
    return _document ? *_document : none;
}

}  // namespace Engine
