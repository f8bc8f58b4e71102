#pragma once
// What the UI component tests share: a fresh application with a screen of a
// known size, a root canvas, objects with rectangles under it, frame
// stepping, an off-screen renderer and a folder for screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/BuiltinSprites.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/PointerInput.h"
#include "Engine/Ui/RectTransform.h"

namespace UiTesting {

class UiScene : public ::testing::Test {
protected:
    static constexpr int Width = 400, Height = 600;

    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::PointerInput::ResetForTests();
        Engine::BuiltinSprites::ResetForTests();
        Engine::DeviceProfile::Update(
            [](Engine::DeviceProfile& p) { p.screen.width = Width, p.screen.height = Height; });
        canvas = Engine::GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    }
    void TearDown() override {
        renderer.reset();
        Engine::Application::ResetForTests();
        Engine::PointerInput::ResetForTests();
        Engine::BuiltinSprites::ResetForTests();
        Engine::DeviceProfile::ResetForTests();
    }

    // An object under `parent` (the canvas when null) with a rectangle of
    // `size` whose anchors and pivot are `anchor`, at `position` from them.
    Engine::Handle<Engine::GameObject> AddRect(const std::string& name, Engine::Vector2 size,
                                               Engine::Vector2 position = {0, 0}, Engine::Vector2 anchor = {0, 1},
                                               Engine::Transform* parent = nullptr) {
        auto object = Engine::GameObject::Create(name);
        object->transform().SetParent(parent ? parent : &canvas->transform());
        auto rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetPivot(anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }

    static void Frame(float dt = 1.0f / 60) { Engine::Application::StepFrame(dt); }

    Engine::FrameRenderer& Renderer() {
        if (!renderer)
            renderer = std::make_unique<Engine::FrameRenderer>(Engine::FrameRenderer::Target::Offscreen, Width, Height);
        return *renderer;
    }
    static std::filesystem::path ScreenshotPath(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(SHELL_BINARY_DIR) / "test-screenshots";
        std::filesystem::create_directories(dir);
        return dir / name;
    }

    Engine::Handle<Engine::Canvas> canvas;
    std::unique_ptr<Engine::FrameRenderer> renderer;
};

}  // namespace UiTesting
