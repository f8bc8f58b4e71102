#include "Engine/Scene/ObjectTemplate.h"

#include "Engine/Scene/SceneDocument.h"

namespace Engine {

ENGINE_REGISTER_CLASS(ObjectTemplate, Object);

ObjectTemplate ObjectTemplate::Load(const std::string& path) {
    return ObjectTemplate(Detail::SceneDocument::ParseFile(path), path);
}

}  // namespace Engine
