#pragma once
// A fresh application and module system per test, frames of 0.25 s with one
// fixed step each, and a recorder of the frames in which a listener ran.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/UpdataDriver/UpdateDriver.h"

namespace UpdateDriverTesting {

using RovuzoVurozarur::IUpdateDriver;
using Listener = IUpdateDriver::Listener;
using PauseListener = IUpdateDriver::PauseListener;
using MainBehaviour = RovuzoVurozarur::UpdateDriver::MainBehaviour;

// Notes the frame of each call; its listener compares equal to every other
// listener of the same recorder, so it can be removed by identity.
struct Recorder {
    std::vector<int> frames;
    std::vector<bool> pauses;
    void Tick() { frames.push_back(Engine::Time::FrameCount()); }
    void Pause(bool paused) { pauses.push_back(paused); }
    Listener AsListener() { return Listener(this, &Recorder::Tick); }
    PauseListener AsPauseListener() { return PauseListener(this, &Recorder::Pause); }
};

class DriverTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;

    void SetUp() override {
        RovuzoVurozarur::ModuleSystem::Shutdown();
        Engine::Application::ResetForTests();
        Engine::Time::SetFixedDeltaTime(kFrame);
        Driver();  // as the game entry does first thing, so the driver's object exists
    }
    void TearDown() override {
        RovuzoVurozarur::ModuleSystem::Shutdown();
        Frames(3);  // lets the adds still waiting run out
        Engine::Application::ResetForTests();
    }

    static IUpdateDriver& Driver() { return *RovuzoVurozarur::ModuleSystem::GetModule<IUpdateDriver>(); }
    static Engine::Handle<MainBehaviour> Behaviour() { return Engine::FindObjectOfType<MainBehaviour>(); }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Engine::Application::StepFrame(kFrame);
    }
    // Runs `work` in the next frame's update stage; answers that frame's number.
    static int DuringNextFrame(std::function<void()> work) {
        Engine::StageQueue::Post(Engine::FrameStage::Update, std::move(work));
        Frames(1);
        return Engine::Time::FrameCount();
    }
    // Every frame number from `first` to the current one.
    static std::vector<int> FramesFrom(int first) {
        std::vector<int> frames;
        for (int f = first; f <= Engine::Time::FrameCount(); ++f) frames.push_back(f);
        return frames;
    }
};

}  // namespace UpdateDriverTesting
