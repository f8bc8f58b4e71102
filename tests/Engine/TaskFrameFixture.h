#pragma once
// Drives frames the way the application does: the clock first, then each
// stage's queued work in order. Tasks record where they resumed through
// RunningStage().
#include <gtest/gtest.h>

#include <optional>

#include "Engine/Loop/FrameStage.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"

class TaskFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::StageQueue::SetMainThread();
        Engine::StageQueue::Reset();
        Engine::Time::Reset();
    }
    void TearDown() override {
        Engine::StageQueue::Reset();
        Engine::Time::Reset();
    }

    static void StepFrame(float deltaSeconds = 0.1f) {
        Engine::Time::BeginFrame(deltaSeconds);
        for (int stage = 0; stage < Engine::FrameStageCount; ++stage) {
            running = static_cast<Engine::FrameStage>(stage);
            Engine::StageQueue::RunPending(*running);
        }
        running.reset();
    }
    static void StepFrames(int count, float deltaSeconds = 0.1f) {
        for (int i = 0; i < count; ++i) StepFrame(deltaSeconds);
    }
    // The stage whose queued work is running, none between frames.
    static std::optional<Engine::FrameStage> RunningStage() { return running; }

private:
    inline static std::optional<Engine::FrameStage> running;
};
