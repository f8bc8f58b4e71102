/*
 * Sends clicks at screen points through the event system and checks which object receives them.
 * The fixture makes one canvas, and each target on it pairs a Text, which supplies the area that
 * can be hit, with a recorder that stores the events it gets. The tests then vary what decides the
 * receiver: sibling order, canvas sorting order, disabled parts, missing handlers and a camera.
 * The result of Click tells whether a handler was found, not whether something was hit.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/IPointerClickHandler.h"
#include "Engine/Ui/Text.h"

namespace UiEventSystemTest {

struct ClickRecorder : Engine::Behaviour, Engine::IPointerClickHandler {
    std::vector<Engine::PointerEventData> clicks;
    bool throws = false;
    void OnPointerClick(const Engine::PointerEventData& eventData) override {
        // Stored before the throw, so a failing call is recorded too.
        clicks.push_back(eventData);
        if (throws) throw std::runtime_error("handler failed");
    }
};

}  // namespace UiEventSystemTest

ENGINE_REGISTER_COMPONENT(UiEventSystemTest::ClickRecorder, Engine::Behaviour, Engine::IPointerClickHandler);

namespace UiEventSystemTest {

using Engine::EventSystem;
using Engine::GameObject;
using Engine::Handle;

class Clicks : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        canvas = GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    }

    // A raycast target on `parent` covering the rectangle, with a click recorder.
    Handle<GameObject> Target(const std::string& name, Engine::ScreenRect rect, Handle<Engine::Canvas> parent) {
        Handle<GameObject> object = GameObject::Create(name);
        object->transform().SetParent(&parent->transform());
        // The Text is what the click hits; the recorder has no area of its own and only receives
        // the event.
        object->AddComponent<Engine::Text>()->SetRect(rect);
        object->AddComponent<ClickRecorder>();
        return object;
    }
    static size_t ClicksOn(const Handle<GameObject>& object) {
        return object->GetComponent<ClickRecorder>()->clicks.size();
    }

    Handle<Engine::Canvas> canvas;
};

TEST_F(Clicks, GoToTheTopmostTargetOnly) {
    auto below = Target("Below", {0, 0, 100, 100}, canvas);
    auto above = Target("Above", {50, 50, 100, 100}, canvas);

    // Above covers 50 to 150 on both axes and Below 0 to 100, so (60, 60) lies in both and goes to
    // the later sibling. (10, 10) lies in Below alone, and (500, 500) in neither. One click each
    // shows that the first did not reach Below as well.
    EXPECT_TRUE(EventSystem::Click({60, 60}));
    EXPECT_TRUE(EventSystem::Click({10, 10}));
    EXPECT_FALSE(EventSystem::Click({500, 500}));

    EXPECT_EQ(ClicksOn(above), 1u);
    EXPECT_EQ(ClicksOn(below), 1u);
}

TEST_F(Clicks, ReachTheHigherSortingOrderFirst) {
    auto front = GameObject::Create("Front")->AddComponent<Engine::Canvas>();
    // The other canvas keeps its default order, which has to be lower than 5 for this test to mean
    // anything.
    front->SetSortingOrder(5);
    auto frontTarget = Target("FrontTarget", {0, 0, 100, 100}, front);
    front->transform().SetAsFirstSibling();  // earlier in the hierarchy, still on top
    auto backTarget = Target("BackTarget", {0, 0, 100, 100}, canvas);

    EventSystem::Click({10, 10});
    EXPECT_EQ(ClicksOn(frontTarget), 1u);
    EXPECT_EQ(ClicksOn(backTarget), 0u);
}

TEST_F(Clicks, PassThroughWhatIsNotAHittableTarget) {
    auto below = Target("Below", {0, 0, 100, 100}, canvas);
    // This target and the next are later siblings with the same rectangle, so either would take
    // the click from Below if it could still be hit.
    auto decoration = Target("Decoration", {0, 0, 100, 100}, canvas);
    decoration->GetComponent<Engine::Text>()->SetRaycastTarget(false);
    auto hidden = Target("Hidden", {0, 0, 100, 100}, canvas);
    hidden->GetComponent<Engine::Text>()->SetEnabled(false);

    EventSystem::Click({10, 10});
    EXPECT_EQ(ClicksOn(below), 1u);

    // Below itself is unchanged and took the last click; switching off its canvas is enough to put
    // it out of reach.
    canvas->SetEnabled(false);
    EXPECT_FALSE(EventSystem::Click({10, 10}));
}

TEST_F(Clicks, AreTakenByATargetWithoutHandlers) {
    auto below = Target("Below", {0, 0, 100, 100}, canvas);
    // Neither this object nor the canvas above it has a handler. The click still ends here,
    // because the search for a handler goes up the parents and not on to the sibling underneath.
    auto blocker = GameObject::Create("Blocker");
    blocker->transform().SetParent(&canvas->transform());
    blocker->AddComponent<Engine::Text>()->SetRect({0, 0, 100, 100});

    EXPECT_FALSE(EventSystem::Click({10, 10}));
    EXPECT_EQ(ClicksOn(below), 0u);
}

TEST_F(Clicks, BubbleUpToTheNearestHandlerWithTheEventData) {
    auto camera = GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    // The view starts at (100, 100), so the screen point (110, 105) becomes (10, 5) on the canvas,
    // inside the 20 x 20 label. The label has no recorder, and the click rises to the button.
    camera->SetPixelRect({100, 100, 200, 200});
    canvas->SetWorldCamera(camera);
    auto button = Target("Button", {0, 0, 50, 50}, canvas);
    auto label = GameObject::Create("Label");
    label->transform().SetParent(&button->transform());
    label->AddComponent<Engine::Text>()->SetRect({0, 0, 20, 20});

    EXPECT_FALSE(EventSystem::Click({10, 10}));  // outside the camera's view
    EXPECT_TRUE(EventSystem::Click({110, 105}, Engine::PointerButton::Right, 2));

    const auto& clicks = button->GetComponent<ClickRecorder>()->clicks;
    ASSERT_EQ(clicks.size(), 1u);
    // The event carries the screen point as it was passed in, not the canvas point used for the
    // hit.
    EXPECT_EQ(clicks[0].Position, (Engine::Vector2{110, 105}));
    EXPECT_EQ(clicks[0].Button, Engine::PointerButton::Right);
    EXPECT_EQ(clicks[0].ClickCount, 2);
    EXPECT_TRUE(clicks[0].PressEventCamera == camera);
}

TEST_F(Clicks, GoOnToTheNextHandlerAfterAFailure) {
    auto target = Target("Target", {0, 0, 100, 100}, canvas);
    // A second recorder on the same object. The next line relies on GetComponent returning the one
    // that Target added, so that the failure comes before this one's turn.
    auto second = target->AddComponent<ClickRecorder>();
    target->GetComponent<ClickRecorder>()->throws = true;
    // Has to exist before the click, as the error is logged while the click is being handled.
    Engine::Console::Capture console;

    EventSystem::Click({10, 10});
    EXPECT_EQ(second->clicks.size(), 1u);
    EXPECT_TRUE(console.Contains("OnPointerClick of 'Canvas/Target': handler failed", Engine::LogType::Error));
}

}  // namespace UiEventSystemTest
