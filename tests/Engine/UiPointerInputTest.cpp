/*
 * Queues pointer actions and steps a frame to see which button they click. Tap and Push only add
 * to a queue; the clicks arrive when the frame runs, so the counters are read after it. The queue
 * is static and is emptied before and after each test. An active event system object is needed for
 * input to be accepted, and the fixture creates one after the reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Button.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/GraphicRaycaster.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/PointerInput.h"

namespace UiPointerInputTest {

using Engine::GameObject;
using Engine::Handle;

class PointerInput : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Engine::PointerInput::ResetForTests();
        eventSystem = GameObject::Create("EventSystem");
        eventSystem->AddComponent<Engine::EventSystem>();
    }
    void TearDown() override { Engine::PointerInput::ResetForTests(); }

    // A canvas of that order with a button covering (0, 0, 100, 100) that counts its clicks.
    Handle<Engine::Button> ButtonOn(const char* name, int order, int& clicks) {
        auto canvas = GameObject::Create(name)->AddComponent<Engine::Canvas>();
        canvas->SetSortingOrder(order);
        auto object = GameObject::Create(std::string(name) + "Button");
        object->transform().SetParent(&canvas->transform());
        object->AddComponent<Engine::Image>()->SetRect({0, 0, 100, 100});
        auto button = object->AddComponent<Engine::Button>();
        // Holds a reference to the caller's counter, which must therefore outlive every frame in
        // which the button can be clicked.
        button->OnClick().AddListener([&clicks] { ++clicks; });
        return button;
    }
    static void Frame() { Engine::Application::StepFrame(1.0f / 30); }

    Handle<GameObject> eventSystem;
};

TEST_F(PointerInput, ATapOnAButtonUnderAHigherOverlayReachesTheOverlay) {
    int below = 0, overlay = 0;
    ButtonOn("Window", 9999, below);
    ButtonOn("Overlay", 20000, overlay);
    Engine::PointerInput::Tap({50, 50});
    Frame();
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(PointerInput, AReleaseAwayFromThePressedButtonIsNoClick) {
    int clicks = 0;
    ButtonOn("Window", 0, clicks);
    // Pressed on the button but released outside it, so no click results. The full tap that
    // follows in the same frame accounts for the single count and shows that the broken press does
    // not block the next one.
    Engine::PointerInput::Push({Engine::PointerAction::Kind::Down, {50, 50}});
    Engine::PointerInput::Push({Engine::PointerAction::Kind::Up, {500, 500}});
    Engine::PointerInput::Tap({10, 10});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerInput, ADisabledRaycasterLetsTapsThroughItsCanvas) {
    int below = 0, overlay = 0;
    ButtonOn("Window", 0, below);
    auto top = ButtonOn("Overlay", 10, overlay);
    // Goes on the canvas object, the button's parent. A canvas without this component still takes
    // taps, as the other tests show; one that is present but disabled turns them off for
    // everything on the canvas.
    auto raycaster = top->transform().Parent()->gameObject().AddComponent<Engine::GraphicRaycaster>();
    raycaster->SetEnabled(false);
    Engine::PointerInput::Tap({50, 50});
    Frame();
    EXPECT_EQ(overlay, 0);
    EXPECT_EQ(below, 1);
}

TEST_F(PointerInput, IsDroppedWhileTheEventSystemIsOff) {
    int clicks = 0;
    ButtonOn("Window", 0, clicks);
    eventSystem->SetActive(false);
    Engine::PointerInput::Tap({50, 50});
    // Active again before the frame runs, so the missing click shows that the tap was discarded
    // earlier rather than held back until the system returned.
    eventSystem->SetActive(true);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Engine::PointerInput::PendingCount(), 0u);
}

}  // namespace UiPointerInputTest
