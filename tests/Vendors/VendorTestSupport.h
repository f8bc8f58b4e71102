#pragma once
// What the stand-in tests share: a fresh engine whose persistent data path is
// a scratch folder, and frames stepped until an answer arrived.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Engine/App/Application.h"
#include "tests/Support/ScratchDir.h"

namespace VendorTests {

using namespace std::chrono_literals;

// Steps frames (sleeping a little between them, as a device would) until
// `done` holds; false when `limit` passed first.
inline bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Engine::Application::StepFrame(1.0f / 60);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Steps frames for `duration` (to see that nothing arrives).
inline void StepFor(std::chrono::milliseconds duration) {
    StepUntil([] { return false; }, duration);
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { Engine::Application::ResetForTests(Info()); }
    void TearDown() override { Engine::Application::ResetForTests(); }

    Engine::ApplicationInfo Info() const {
        Engine::ApplicationInfo info;
        info.PersistentDataPath = _data.Path().string();
        return info;
    }

    TestSupport::ScratchDir _data{"vendors"};
};

}  // namespace VendorTests
