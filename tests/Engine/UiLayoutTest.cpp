/*
 * Checks where rectangles end up, from a single anchored layout to nested objects on a scaled
 * canvas. The parameterised cases feed a layout and a fixed parent straight into the arithmetic,
 * without a scene. The canvas tests build real objects on a screen of set size and read the
 * results in canvas units and in pixels. The rest covers the sorting order of nested canvases, the
 * visible part of a filled image and sizing an image to its sprite. The y axis points up, so a
 * bottom anchor has the smaller y.
 */
#include <gtest/gtest.h>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/CanvasScaler.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/RectTransform.h"

namespace UiLayoutTest {

using Engine::RectTransform;
using Engine::ScreenRect;

struct LayoutCase {
    const char* what;
    // The cases write it as lower anchor, upper anchor, pivot, offset and size delta. Anchors and
    // pivot are fractions; the other two are in units.
    RectTransform::Layout layout;
    ScreenRect expected;
};

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

// The parent is 1000 x 500 at (100, 50).
TEST_P(RectLayout, PlacesTheRectangleInItsParent) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(c.layout.In({100, 50, 1000, 500}), c.expected) << c.what;
}

// The size is the parent's size times the anchor span, plus the size delta; the pivot point then
// sits at the matching point between the anchors, plus the offset. For the margin case the width
// is 1000 - 40 = 960, and the left edge is 100 + 500 - 480 = 120. For the top right case the span
// is zero, so the width is the delta of 200, and the left edge is 1100 - 10 - 200 = 890.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        LayoutCase{
            "stretched over the whole parent", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {100, 50, 1000, 500}},
        LayoutCase{
            "stretched with a margin of 20", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {120, 70, 960, 460}},
        LayoutCase{"stretched and moved", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -5}, {0, 0}}, {110, 45, 1000, 500}},
        LayoutCase{"pinned to the centre",
                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
                   {500, 250, 200, 100}},
        LayoutCase{"pinned bottom left, pivot bottom left",
                   {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {200, 100}},
                   {130, 90, 200, 100}},
        LayoutCase{"pinned top right, pivot top right",
                   {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}},
                   {890, 440, 200, 100}},
        LayoutCase{"stretched across, pinned to the bottom",
                   {{0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {-100, 80}},
                   {150, 110, 900, 80}},
        LayoutCase{
            "stretched down the left half", {{0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}}, {100, 50, 500, 500}}));

class CanvasLayout : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        // Set before a canvas exists, because canvas area and scale are derived from this screen
        // size.
        Engine::DeviceProfile::Update([](Engine::DeviceProfile& p) { p.screen.width = 1080, p.screen.height = 2400; });
    }
    // The profile outlives the fixture; without this, later tests would run with the 1080 x 2400
    // screen.
    void TearDown() override { Engine::DeviceProfile::ResetForTests(); }
};

TEST_F(CanvasLayout, ScalesToTheReferenceWidthAndNestsRectangles) {
    auto root = Engine::GameObject::Create("Canvas");
    root->AddComponent<Engine::Canvas>();
    auto scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The scale follows the width alone: 1080 / 540 = 2, where the height would give 2400 / 960 =
    // 2.5. The canvas area is the screen divided by it, 540 x 1200.
    scaler->SetReferenceResolution({540, 960});
    root->AddComponent<RectTransform>();

    auto panel = Engine::GameObject::Create("Panel");
    panel->transform().SetParent(&root->transform());
    auto panelRect = panel->AddComponent<RectTransform>();
    // The anchors span the bottom edge, so the width is the full 540 plus a delta of 0, while the
    // height has no span and is the delta of 100.
    panelRect->SetAnchorMin({0, 0});
    panelRect->SetAnchorMax({1, 0});
    panelRect->SetPivot({0.5f, 0});
    panelRect->SetSizeDelta({0, 100});
    auto bar = Engine::GameObject::Create("Bar");
    bar->transform().SetParent(&panel->transform());
    auto barRect = bar->AddComponent<RectTransform>();
    // Anchors and pivot stay at their defaults, which centre the bar in the panel: x = 270 - 20 =
    // 250 and y = 50 - 10 = 40.
    barRect->SetSizeDelta({40, 20});
    // Gets no rectangle of its own and is expected to report that of the RectTransform beside it.
    auto image = bar->AddComponent<Engine::Image>();

    auto canvas = root->GetComponent<Engine::Canvas>();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_EQ(canvas->Area(), (ScreenRect{0, 0, 540, 1200}));
    EXPECT_EQ(panelRect->Rect(), (ScreenRect{0, 0, 540, 100}));
    EXPECT_EQ(image->Rect(), (ScreenRect{250, 40, 40, 20}));
    EXPECT_EQ(canvas->CanvasToScreen(image->Rect()), (ScreenRect{500, 80, 80, 40}));
}

TEST_F(CanvasLayout, NestedCanvasKeepsItsParentsOrderUnlessItOverrides) {
    auto root = Engine::GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    root->SetSortingOrder(3);
    auto window = Engine::GameObject::Create("Window");
    window->transform().SetParent(&root->transform());
    auto nested = window->AddComponent<Engine::Canvas>();
    // The value is kept but has no effect until the override is switched on, when it replaces the
    // root's 3.
    nested->SetSortingOrder(20000);
    EXPECT_EQ(nested->EffectiveSortingOrder(), 3);
    nested->SetOverrideSorting(true);
    EXPECT_EQ(nested->EffectiveSortingOrder(), 20000);
}

TEST(ImageFill, IsKeptBetweenZeroAndOneAndCutsFromItsOrigin) {
    Engine::Application::ResetForTests();
    auto image = Engine::GameObject::Create("Bar")->AddComponent<Engine::Image>();
    image->SetRect({10, 0, 200, 20});
    image->SetType(Engine::Image::Type::Filled);
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
    // A quarter of 200 is 50 units, taken from the left edge at 10. With the origin at 1 the same
    // 50 end at the right edge, so they start at 210 - 50 = 160.
    image->SetFillAmount(0.25f);
    EXPECT_EQ(image->VisibleRect(), (ScreenRect{10, 0, 50, 20}));
    image->SetFillOrigin(1);
    EXPECT_EQ(image->VisibleRect(), (ScreenRect{160, 0, 50, 20}));
    // The fill amount is still 0.25, but a simple image ignores it.
    image->SetType(Engine::Image::Type::Simple);
    EXPECT_EQ(image->VisibleRect(), (ScreenRect{10, 0, 200, 20}));
}

TEST(ImageNativeSize, TakesTheSpritesPixels) {
    Engine::Application::ResetForTests();
    auto object = Engine::GameObject::Create("Icon");
    auto rect = object->AddComponent<RectTransform>();
    // Starts stretched, where a size delta is added to the parent's size. SetNativeSize has to
    // bring the anchors together, or 64 x 32 would not be the final size.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    auto image = object->AddComponent<Engine::Image>();
    image->SetSprite(std::make_shared<Engine::Sprite>("icon", Engine::Rect{0, 0, 64, 32}, 0.5f, 0.5f, 100));
    image->SetNativeSize();
    EXPECT_EQ(rect->SizeDelta(), (Engine::Vector2{64, 32}));
    EXPECT_EQ(rect->AnchorMax(), rect->AnchorMin());
}

}  // namespace UiLayoutTest
