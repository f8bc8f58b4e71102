/*
 * Answers each query by looking the scene's id up in SceneRuntime at the time of the call, so a
 * Scene value holds no pointer that could dangle and gives neutral results once its id is not
 * found.
 */
#include "Engine/Scene/Scene.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneRuntime.h"

namespace Engine {
namespace {
// Name and Path return references, so their fallback must be a string that outlives the call.
const std::string& Empty() {
    static const std::string& empty = *new std::string();  // leaked: ProcessState.h
    return empty;
}
}  // namespace

bool Scene::IsValid() const { return Detail::SceneRuntime::FindScene(_id) != nullptr; }

const std::string& Scene::Name() const {
    auto* scene = Detail::SceneRuntime::FindScene(_id);
    return scene ? scene->Name : Empty();
}

const std::string& Scene::Path() const {
    auto* scene = Detail::SceneRuntime::FindScene(_id);
    return scene ? scene->Path : Empty();
}

int Scene::BuildIndex() const {
    auto* scene = Detail::SceneRuntime::FindScene(_id);
    return scene ? scene->BuildIndex : -1;
}

// 0 also stands for a scene that is not valid; IsValid tells the two apart.
int Scene::RootCount() const {
    auto* scene = Detail::SceneRuntime::FindScene(_id);
    return scene ? static_cast<int>(scene->Roots.size()) : 0;
}

std::vector<Handle<GameObject>> Scene::GetRootGameObjects() const {
    std::vector<Handle<GameObject>> roots;
    if (auto* scene = Detail::SceneRuntime::FindScene(_id))
        for (GameObject* root : scene->Roots) roots.emplace_back(root);
    return roots;
}

}  // namespace Engine
