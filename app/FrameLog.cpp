/*
 * Writes a console line at the scene's start, at a set interval of frames and at the quit, with
 * the message text and the interval filled in through the serialized fields.
 */
#include "app/FrameLog.h"

#include "Engine/Console/Console.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/FieldSerializer.h"

namespace TileShell {

ENGINE_REGISTER_COMPONENT(FrameLog, Engine::Behaviour);

void FrameLog::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("message", _message);
    fields.Field("everyFrames", _everyFrames);
}

void FrameLog::Start() { Engine::Console::Info(_message); }

void FrameLog::Update() {
    int frame = Engine::Time::FrameCount();
    // The interval is tested first because a remainder by zero is undefined. With 100, frames 200
    // and 300 are logged and 250 is not.
    if (_everyFrames > 0 && frame % _everyFrames == 0)
        Engine::Console::Info("tileshell: frame " + std::to_string(frame) + ", " +
                              std::to_string(Engine::Time::UnscaledTime()) + " s");
}

void FrameLog::OnApplicationQuit() {
    Engine::Console::Info("tileshell: quit after " + std::to_string(Engine::Time::FrameCount()) + " frames");
}

}  // namespace TileShell
