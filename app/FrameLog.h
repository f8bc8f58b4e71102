#pragma once
// A component of the sample boot scene: logs when the scene starts, every
// `everyFrames` frames (0: never) and when the app quits, so a headless run
// shows that the loop turns.
#include <string>

#include "Engine/Scene/Behaviour.h"

namespace TileShell {

class FrameLog : public Engine::Behaviour {
public:
    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    std::string _message = "tileshell: started";
    int _everyFrames = 0;
};

}  // namespace TileShell
