#pragma once
// What the stand-in tests share: a fresh engine whose persistent data path is
// a scratch folder, and the frames that carry the stand-ins' answers.
#include <gtest/gtest.h>

#include <chrono>

#include "Engine/App/Application.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/ScratchDir.h"

namespace VendorTests {

using namespace std::chrono_literals;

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
    TestSupport::FrameLoop frames;
};

}  // namespace VendorTests
