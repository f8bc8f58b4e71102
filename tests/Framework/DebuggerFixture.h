/*
 * Each test starts from reset engine state, calls Start to put a Debugger into the scene, moves
 * time on with Frames or Click, and reads the drawn widgets back through GuiRecorder. The readers
 * see recorded widgets and not the debugger's own state, so a test that changes something directly
 * must step a frame before it reads the result. The static helpers keep nothing between calls.
 */
#pragma once
// A started debugger overlay on a 1080 x 1920 screen, driven frame by frame
// and read through the GUI recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Gui/GuiRecorder.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/Core/ModuleSystem.h"
#include "RovuzoVurozarur/Runtime/Module/DebugerModule/Component/Debugger.h"

namespace DebuggerTesting {

using Engine::GuiRecorder;
using Engine::GuiWidgetKind;
using RovuzoVurozarur::Debugger;
namespace ModuleSystem = RovuzoVurozarur::ModuleSystem;

class DebuggerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::GuiSystem::ResetForTests();
        Engine::Prefs::ResetForTests();
        Engine::Console::SetEcho(false);
        // Only the screen fields are set here. The rest of the profile has its defaults because
        // TearDown resets it after each test.
        Engine::DeviceProfile::Update(
            [](Engine::DeviceProfile& p) { p.screen.width = 1080, p.screen.height = 1920, p.screen.dpi = 440; });
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        ModuleSystem::Shutdown();
        Engine::GuiSystem::ResetForTests();
        Engine::Prefs::ResetForTests();
        Engine::DeviceProfile::ResetForTests();
        Engine::Console::SetEcho(true);
    }
    Debugger& Start() {
        auto object = Engine::GameObject::Create("overlay");
        auto debugger = object->AddComponent<Debugger>();
        Frames(1);
        return *debugger;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::Application::StepFrame(1.0f / 30);
            ModuleSystem::Update(1.0f / 30, 1.0f / 30);
        }
    }
    void Click(const std::string& label) {
        // A missing label ends only this helper, since ASSERT_TRUE returns from the function it
        // stands in; the calling test runs on.
        ASSERT_TRUE(GuiRecorder::Click(label)) << label;
        Frames(4);
    }
    static std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const auto& widget : GuiRecorder::FindAll(GuiWidgetKind::Label)) labels.push_back(widget.Label);
        return labels;
    }
    static bool Shows(const std::string& label) {
        const auto labels = Labels();
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }
    // The value button beside the row titled `title`, or none.
    static std::optional<Engine::GuiWidget> Value(const std::string& title) {
        const auto row = GuiRecorder::Find(title, GuiWidgetKind::Label);
        if (!row) return std::nullopt;
        // Two rects count as one row when their y differs by less than 2: a row at 100 accepts a
        // button at 101.5 but not one at 102. The first such button to the right of the title
        // wins.
        for (const auto& button : GuiRecorder::FindAll(GuiWidgetKind::Button))
            if (std::abs(button.Rect.y - row->Rect.y) < 2 && button.Rect.x > row->Rect.x) return button;
        return std::nullopt;
    }
};

}  // namespace DebuggerTesting
