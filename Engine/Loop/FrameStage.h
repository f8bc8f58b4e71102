#pragma once

namespace Engine {

// The stages of one frame, in the order the application runs them.
enum class FrameStage {
    EarlyUpdate,  // start of frame, before any game code
    FixedUpdate,  // zero or more fixed steps from the accumulator
    Update,       // queued continuations, then Start of new components, then Update
    LateUpdate,
    EndOfFrame,  // after rendering would have happened; destroys take effect here
};

constexpr int FrameStageCount = 5;

}  // namespace Engine
