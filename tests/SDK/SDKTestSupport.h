#pragma once
// Shared by the SDK core tests: a fresh registry, event bus, main-thread
// queue, module system and frame loop for every test, and the framework log
// lines it wrote. `frames` waits on the one test clock; it settles once the
// SDK's main-thread queue is drained too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/App/Application.h"
#include "RovuzoVurozarur/Runtime/Core/Log/DefaultLogHelper.h"
#include "RovuzoVurozarur/Runtime/Core/Log/FrameworkLog.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/Event/EventBus.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "tests/Support/FrameLoop.h"

namespace SDKTestSupport {

class LogLines : public RovuzoVurozarur::FrameworkLog::ILogHelper {
public:
    void Log(RovuzoVurozarur::FrameworkLogLevel level, std::string_view message) override {
        if (level == RovuzoVurozarur::FrameworkLogLevel::Error) errors.emplace_back(message);
        if (level == RovuzoVurozarur::FrameworkLogLevel::Warning) warnings.emplace_back(message);
    }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Frames for the SDK tests: a Settle also waits for the main-thread queue.
inline TestSupport::FrameLoop Frames(float frameSeconds = 1.0f / 60, TestSupport::FrameLoop::Step step = {}) {
    TestSupport::FrameLoop frames(frameSeconds, std::move(step));
    frames.SettledWhen([] { return DadodeZOZ::Core::SDKUtil::MainThreadTask::PendingCount() == 0; });
    return frames;
}

class SDKCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        RovuzoVurozarur::FrameworkLog::SetLogHelper(log);
    }
    void TearDown() override {
        // Listener adds still waiting for their frame run out, so no waiting
        // coroutine is dropped with the frame loop's queued work.
        RovuzoVurozarur::ModuleSystem::Shutdown();
        for (int i = 0; i < 3; ++i) Engine::Application::StepFrame(0.02f);
        Reset();
        RovuzoVurozarur::FrameworkLog::SetLogHelper(std::make_shared<RovuzoVurozarur::DefaultLogHelper>());
    }
    static void Reset() {
        DadodeZOZ::Core::SDK::ResetForTests();
        DadodeZOZ::Core::EventBus::ResetForTests();
        DadodeZOZ::Core::SDKUtil::MainThreadTask::ResetForTests();
        RovuzoVurozarur::ModuleSystem::Shutdown();  // the update driver goes, with the drain hooked into it
        Engine::Application::ResetForTests();
    }
    const std::vector<std::string>& Errors() const { return log->errors; }

    std::shared_ptr<LogLines> log = std::make_shared<LogLines>();
    TestSupport::FrameLoop frames = Frames();
};

}  // namespace SDKTestSupport
