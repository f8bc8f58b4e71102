#include "Engine/Scene/ObjectTemplate.h"

#include "Engine/Scene/SceneDocument.h"

namespace Engine {

ObjectTemplate ObjectTemplate::Load(const std::string& path) {
    return ObjectTemplate(Detail::SceneDocument::ParseFile(path), path);
}

}  // namespace Engine
