/*
 * Checks small UI and rendering components, each by the state it leaves after a call or a stepped
 * frame. The first fixture stacks two invisible buttons in a scroll view and plays presses on it,
 * to see which count as taps and reach both buttons. The second bends a line of text along a curve
 * and compares its vertices with a flat copy of the layout. Further tests reuse the first fixture
 * just for its scene: sorting orders, rotation, a material's time and fields read from JSON. The
 * last one sends presses through the event system instead of calling the view.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "Engine/Assets/Material.h"
#include "Engine/Loop/Time.h"
#include "Engine/Render/ParticleSystemRenderer.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/MeshRenderer.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/TextMeshText.h"
#include "UIExtensions/CurvedTextWrap.h"
#include "UIExtensions/ParticalOrderInLayer.h"
#include "UIExtensions/QuaternionExt.h"
#include "UIExtensions/TzEmptyButton.h"
#include "UIExtensions/TzEmptyRaycast.h"
#include "UIExtensions/TzScrollView.h"
#include "UIExtensions/WaterTimeDriver.h"
#include "UiSceneFixture.h"

namespace SmallComponentsTest {

using Engine::Handle;
using Engine::Vector2;

// --- Invisible targets and the tapping scroll view ---

class TapThrough : public UiTesting::UiScene {
protected:
    // A 400 x 400 scroll view at the bottom left with two invisible 100 x 200
    // buttons stacked at its bottom left corner.
    void SetUp() override {
        UiScene::SetUp();
        auto viewObject = AddRect("View", {400, 400}, {0, 0}, {0, 0});
        view = viewObject->AddComponent<TzScrollView>();
        // Both buttons get the same place and size, so one covers the other. The callback copies
        // the pointer to its counter, so each button counts for itself.
        for (auto* counter : {&lowerClicks, &upperClicks}) {
            auto button =
                AddRect("Button", {100, 200}, {0, 0}, {0, 0}, &viewObject->transform())->AddComponent<TzEmptyButton>();
            button->AddOnPointClick(Engine::Delegate<void()>::FromCallable([counter] { ++*counter; }));
        }
    }

    // A press at `from` held for `held`, released at `to`.
    void Tap(Vector2 from, Vector2 to, std::chrono::milliseconds held) {
        Engine::PointerEventData down;
        down.Position = from;
        view->OnPointerDown(down);
        // Moves the start of the press into the past, so a long press costs no waiting. It has to
        // come after OnPointerDown, which sets the time, and before OnPointerUp, which measures
        // it.
        view->LastDownTime -= held;
        Engine::PointerEventData up;
        up.Position = to;
        view->OnPointerUp(up);
    }

    Handle<TzScrollView> view;
    int lowerClicks = 0, upperClicks = 0;
};

TEST_F(TapThrough, AShortStillPressClicksEveryButtonUnderTheFinger) {
    // The finger moves 50 units and stays on the buttons. Both counters go up, so the upper button
    // does not shield the lower one.
    Tap({50, 50}, {50, 100}, std::chrono::milliseconds(300));
    EXPECT_EQ(lowerClicks, 1);
    EXPECT_EQ(upperClicks, 1);
    EXPECT_FALSE(view->IsTouched);
}

TEST_F(TapThrough, DurationAndMovementDecide) {
    // 30 ms is too short for a tap and 300 ms is enough, while 119 units of movement pass and 120
    // do not. Even 20 + 120 = 140 is still on the 200 high button, so it is the distance that
    // decides and not leaving the button.
    struct Case {
        int heldMs;
        float moved;
        bool tap;
    } cases[] = {
        {1030, 0, true},                      // the whole 1.03 s counts, not its 30 ms part
        {2010, 0, true},  {30, 0, false},     // too short
        {300, 119, true}, {300, 120, false},  // a drag
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so the counters start over for each.
        lowerClicks = upperClicks = 0;
        Tap({50, 20}, {50, 20 + c.moved}, std::chrono::milliseconds(c.heldMs));
        EXPECT_EQ(lowerClicks, c.tap ? 1 : 0) << c.heldMs << " ms, " << c.moved << " px";
    }
}

TEST_F(TapThrough, APressRecordsItselfAndTellsTheListener) {
    int taps = 0;
    // The listener is called by the press itself: there is no release in this test.
    view->OnTapScreen = [&] { ++taps; };
    Engine::PointerEventData down;
    down.Position = {30, 40};
    view->OnPointerDown(down);
    EXPECT_TRUE(view->IsTouched);
    EXPECT_EQ(view->LastTouchPoint.x, 30);
    EXPECT_EQ(view->LastTouchPoint.y, 40);
    EXPECT_EQ(taps, 1);
}

TEST_F(TapThrough, RemovedListenersAreNotCalledAndEmptyTargetsDrawNothing) {
    auto button = AddRect("Another", {50, 50}, {0, 0}, {0, 0})->AddComponent<TzEmptyButton>();
    int calls = 0;
    // Kept in a variable so that the very delegate that was added can be taken off again.
    const auto listener = Engine::Delegate<void()>::FromCallable([&calls] { ++calls; });
    button->AddOnPointClick(listener);
    button->OnClick();
    button->RemoveOnPointClick(listener);
    EXPECT_FALSE(button->HasOnPointClickListeners());
    button->OnClick();
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(button->Mesh().CurrentVertCount(), 0);
    auto raycast = AddRect("Catcher", {50, 50}, {0, 0}, {0, 0})->AddComponent<TzEmptyRaycast>();
    EXPECT_EQ(raycast->Mesh().CurrentVertCount(), 0);
    // Nothing is drawn, yet the target still takes part in finding what lies under the pointer.
    EXPECT_TRUE(raycast->RaycastTarget());
}

// --- Curved text ---

class CurvedText : public UiTesting::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        object = AddRect("Title", {400, 60}, {0, 0}, {0, 1});
        text = object->AddComponent<Engine::TextMeshText>();
        text->SetFontSize(20);
        text->SetText("ABCDEFGH");
    }
    Handle<Engine::GameObject> object;
    Handle<Engine::TextMeshText> text;
};

TEST_F(CurvedText, CharactersFollowTheCurvesHeightAndSlope) {
    // Flat copy of the layout to compare with.
    text->ForceMeshUpdate();
    // A copy and not a reference, because the wrap later bends the vertices of this same text.
    const Engine::TextInfo flat = text->textInfo();
    const Engine::TextBounds bounds = text->Bounds();
    // The extents are half sizes: the left edge is the centre less one of them, and the width is
    // two.
    const float minX = bounds.center.x - bounds.extents.x, width = 2 * bounds.extents.x;

    auto wrap = object->AddComponent<CurvedTextWrap>();
    // A straight rising line: height = x across the text, so a slope of 1 (45 degrees).
    wrap->VertexCurve = Engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    // The curve rises from 0 to 1 over the text. Scaled by the width, the height at a point equals
    // its distance from the left edge, and that makes the slope 1.
    wrap->CurveScale = width;
    Frame();

    const Engine::TextInfo& bent = text->textInfo();
    // 0.7853982 is a quarter of pi, the 45 degrees that belong to a slope of 1.
    const float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    for (const Engine::TextCharacterInfo& ch : flat.characterInfo) {
        ASSERT_TRUE(ch.isVisible);
        const auto i = static_cast<size_t>(ch.vertexIndex);
        // Vertices i and i + 2 are opposite corners, so half their sum is the character's middle.
        const float middleX = (flat.vertices[i].x + flat.vertices[i + 2].x) / 2;
        const float lift = (middleX - minX);  // curve(x0) * width
        for (size_t k = 0; k < 4; ++k) {
            // A character turns about the point on its baseline below its middle, so its corners
            // are measured from there. The expected corner is that offset turned by 45 degrees,
            // with the lift added to y.
            const float dx = flat.vertices[i + k].x - middleX, dy = flat.vertices[i + k].y - ch.baseLine;
            EXPECT_NEAR(bent.vertices[i + k].x, middleX + c * dx - s * dy, 0.05f) << "char " << i / 4 << " v" << k;
            EXPECT_NEAR(bent.vertices[i + k].y, ch.baseLine + lift + s * dx + c * dy, 0.05f)
                << "char " << i / 4 << " v" << k;
        }
    }
    // The request is cleared once the text has been bent.
    EXPECT_FALSE(wrap->ForceChange);
}

TEST_F(CurvedText, TheDefaultCurveLiftsTheQuarterPointsAndLeavesTheEnds) {
    auto wrap = object->AddComponent<CurvedTextWrap>();
    wrap->CurveScale = 10;
    text->SetText("ABCDEFGHI");  // 9 cells: characters 0, 2, 4, 6, 8 sit at x = 1/18 .. 17/18
    Frame();
    ASSERT_EQ(wrap->VertexCurve.Length(), 5);
    EXPECT_EQ(wrap->VertexCurve.PreWrapMode(), Engine::WrapMode::Once);
    const Engine::TextInfo& info = text->textInfo();
    // The middle character (x = 0.5) sits on the curve's zero, flat: it stays where the layout put it.
    const Engine::TextCharacterInfo& middle = info.characterInfo[4];
    const auto i = static_cast<size_t>(middle.vertexIndex);
    // Corners 0 and 3 are the two bottom ones. A slight tilt raises one and lowers the other, so
    // their sum is compared with twice the flat height.
    EXPECT_NEAR(info.vertices[i].y + info.vertices[i + 3].y, 2 * (middle.bottomLeft.y), 2.0f);
    // The whole text lies above its flat baseline but the character at the middle.
    EXPECT_GT(info.vertices[static_cast<size_t>(info.characterInfo[2].vertexIndex)].y, middle.bottomLeft.y + 10);
}

TEST_F(CurvedText, ACollapsedObjectKeepsTheRequestUntilItHasAWidth) {
    // A scale of 0 in x leaves the text no width to spread the curve over. The request stays set,
    // and a later frame carries it out once the scale is back.
    object->transform().SetLocalScale({0, 1, 1});
    auto wrap = object->AddComponent<CurvedTextWrap>();
    Frame();
    EXPECT_TRUE(wrap->ForceChange);
    object->transform().SetLocalScale({1, 1, 1});
    Frame();
    EXPECT_FALSE(wrap->ForceChange);
}

// --- Render helpers ---

TEST_F(TapThrough, RenderersFollowTheirWindowsCanvasOrder) {
    auto window = Engine::GameObject::Create("Window");
    auto windowCanvas = window->AddComponent<Engine::Canvas>();
    windowCanvas->SetSortingOrder(20000);
    auto effect = Engine::GameObject::Create("Effect");
    // The renderer sits two levels below the canvas, with the component on the object between
    // them: the canvas is looked for upwards and the renderers downwards.
    effect->transform().SetParent(&window->transform());
    auto sparks = Engine::GameObject::Create("Sparks");
    sparks->transform().SetParent(&effect->transform());
    auto renderer = sparks->AddComponent<Engine::ParticleSystemRenderer>();
    renderer->SetSortingOrder(3);
    sparks->SetActive(false);  // inactive renderers are kept in step too

    effect->AddComponent<ParticalOrderInLayer>();
    // The renderer's own order of 3 is added to the canvas's 20000, and this happens on adding the
    // component, before any frame.
    EXPECT_EQ(renderer->SortingOrder(), 20003);
    windowCanvas->SetSortingOrder(30000);
    Frame();
    // A change of the canvas is picked up by the next frame. The 3 is added to the new order, not
    // to the earlier sum, so the result is 30003.
    EXPECT_EQ(renderer->SortingOrder(), 30003);
}

TEST_F(TapThrough, RotationIsSetFromDegreesEveryFrame) {
    auto object = Engine::GameObject::Create("Spinner");
    auto rotation = object->AddComponent<QuaternionExt>();
    rotation->UIRotation = {0, 0, 90};
    Frame();
    const Engine::Quaternion q = object->transform().LocalRotation();
    // A quaternion holds half the angle: 90 degrees about z give the sine and cosine of 45
    // degrees, both 0.7071.
    EXPECT_NEAR(q.z, 0.7071068f, 1e-5f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-5f);
    rotation->UIRotation = {90, 90, 0};
    Frame();
    // y after x: (0.5, 0.5, -0.5, 0.5).
    const Engine::Quaternion r = object->transform().LocalRotation();
    EXPECT_NEAR(r.x, 0.5f, 1e-5f);
    EXPECT_NEAR(r.y, 0.5f, 1e-5f);
    EXPECT_NEAR(r.z, -0.5f, 1e-5f);
    EXPECT_NEAR(r.w, 0.5f, 1e-5f);
}

TEST_F(TapThrough, WaterTimeRunsOnItsOwnMaterialAtOneAndAHalfTimesTheGameTime) {
    // The material may be shared by other renderers, so the driver has to write its time to a
    // copy. The checks below see the copy on the renderer and no time on the original.
    auto shared = std::make_shared<Engine::Material>("Water");
    auto water = Engine::GameObject::Create("Water");
    auto renderer = water->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    auto driver = water->AddComponent<WaterTimeDriver>();
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    ASSERT_TRUE(driver->material());
    EXPECT_NE(driver->material(), shared);
    EXPECT_EQ(renderer->GetMaterial(), driver->material());
    EXPECT_FALSE(shared->GetFloat("u_time"));
    const std::optional<float> time = driver->material()->GetFloat("u_time");
    ASSERT_TRUE(time);
    EXPECT_NEAR(*time, Engine::Time::FixedTime() * 1.5f, 1e-4f);
    // Ten frames of 0.1 s are about 1 s of game time, or 1.5 after scaling. The bound shows that
    // the clock really ran, since the comparison above would also hold at zero.
    EXPECT_GT(*time, 1.2f);
}

}  // namespace SmallComponentsTest

namespace SmallComponentsTest {

// --- Fields from scene templates ---

TEST_F(TapThrough, ComponentsReadTheirFieldsFromTemplates) {
    // Reads through the component's own SerializeFields with a serializer in reading mode. The
    // parsed JSON has a name of its own, so it lives until the fields are read.
    auto read = [](Engine::Component& component, const char* json) {
        const nlohmann::json parsed = nlohmann::json::parse(json);
        Engine::FieldSerializer fields = Engine::FieldSerializer::Reader(parsed, "test");
        component.SerializeFields(fields);
    };
    auto object = Engine::GameObject::Create("Templated");
    auto rotation = object->AddComponent<QuaternionExt>();
    read(*rotation, R"({"UIRotation": [10, 20, 30]})");
    EXPECT_EQ(rotation->UIRotation, (Engine::Vector3{10, 20, 30}));

    auto wrap = object->AddComponent<CurvedTextWrap>();
    read(*wrap, R"({"VertexCurve": [[0, 0, 0, 0], [1, 3, 0, 0]], "CurveScale": 2.5, "ForceChange": false})");
    EXPECT_EQ(wrap->VertexCurve.Length(), 2);
    // A key is a list of four numbers with its time first and its value second, so [1, 3, 0, 0]
    // has the value 3 at time 1.
    EXPECT_EQ(wrap->VertexCurve.Keys()[1].value, 3);
    EXPECT_EQ(wrap->CurveScale, 2.5f);
    EXPECT_FALSE(wrap->ForceChange);
}

}  // namespace SmallComponentsTest

namespace SmallComponentsTest {

TEST_F(TapThrough, TheEventSystemHandsPressesOnTheButtonsToTheView) {
    auto system = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    // The action goes straight to the event system, without a queue or a frame. The point lies on
    // the buttons, but it is the view around them that takes the press and, below, the release.
    system->Process({Engine::PointerAction::Kind::Down, {50, 50}});
    EXPECT_TRUE(view->IsTouched);
    EXPECT_EQ(view->LastTouchPoint.y, 50);
    system->Process({Engine::PointerAction::Kind::Up, {50, 50}});
    EXPECT_FALSE(view->IsTouched);
}

}  // namespace SmallComponentsTest
