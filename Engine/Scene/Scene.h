#pragma once
// A loaded scene, as a small value: it reads as not valid once the scene is
// unloaded. Scenes are loaded and unloaded through SceneManager.
#include <string>
#include <vector>

#include "Engine/Scene/Handle.h"

namespace Engine {

class GameObject;
namespace Detail {
class SceneRuntime;
}

class Scene {
public:
    Scene() = default;

    bool IsValid() const;
    // Name and path are empty, the build index -1, for a scene that is not valid.
    const std::string& Name() const;
    const std::string& Path() const;
    int BuildIndex() const;
    bool IsLoaded() const { return IsValid(); }
    int RootCount() const;
    std::vector<Handle<GameObject>> GetRootGameObjects() const;
    // Properties read Name() / SetName(v); handle() stays lower case: a member
    // named Handle would hide the Handle template in the class.
    int handle() const { return _id; }

    bool operator==(const Scene&) const = default;

private:
    friend class Detail::SceneRuntime;
    explicit Scene(int id) : _id(id) {}
    int _id = 0;
};

}  // namespace Engine
