/*
 * Draws UI text offscreen and compares the pixels that come out with what the text's own lookups
 * answer for the same spots. The fixture builds a canvas with one label and a renderer of the same
 * size. Each test sets the text, draws a frame and only then scans pixels, since both the image
 * and the layout must belong to that text. Pixel rows count from the top while the lookups take y
 * from the bottom, so each probe flips y on its way from one to the other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/App/Application.h"
#include "Engine/Device/DeviceProfile.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Text.h"
#include "Engine/Ui/TextMeasure.h"

// The UI finds characters where the renderer draws them: probes on drawn pixels.
namespace RenderTextLayoutTest {

using Engine::FrameRenderer;

class DrawnText : public ::testing::Test {
protected:
    // Shared by the device profile, the render target and the pixel scans, so one pixel is one
    // unit of the text lookups.
    static constexpr int Width = 400, Height = 200;

    void SetUp() override {
        Engine::Application::ResetForTests();
        // The screen must have the size of the render target, or drawn pixels and looked-up
        // positions would no longer match one to one.
        Engine::DeviceProfile::Update(
            [](Engine::DeviceProfile& p) { p.screen.width = Width, p.screen.height = Height; });
        auto canvas = Engine::GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
        renderer = std::make_unique<FrameRenderer>(FrameRenderer::Target::Offscreen, Width, Height);
        auto object = Engine::GameObject::Create("Label");
        object->transform().SetParent(&canvas->transform());
        text = object->AddComponent<Engine::Text>();
        text->SetRect({10, 0, 380, Height});
        text->SetFontSize(20);
    }
    void TearDown() override {
        // Tear down in reverse order: the renderer goes before the application state it was
        // created after.
        renderer.reset();
        Engine::Application::ResetForTests();
        Engine::DeviceProfile::ResetForTests();
    }

    // The margins let solid ink pass and drop faint blended edges. Full green (0, 255, 0) passes
    // here, while white fails on its red and blue.
    static bool Green(FrameRenderer::Pixel p) { return p.g > 150 && p.r < 100 && p.b < 100; }
    static bool White(FrameRenderer::Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; }

    // The first drawn pixel (x, y from the top) that `is` picks, scanning columns from the left.
    std::optional<std::pair<int, int>> Find(const std::function<bool(int, int)>& is) const {
        // Columns form the outer loop, so the answer is the leftmost match and, within that
        // column, the topmost one.
        for (int x = 0; x < Width; ++x)
            for (int y = 0; y < Height; ++y)
                if (is(x, y)) return std::make_pair(x, y);
        return std::nullopt;
    }
    // The link under the middle of a drawn pixel.
    int LinkAt(std::pair<int, int> pixel) const {
        // Half a pixel is added to reach the middle, and y is flipped. Pixel (12, 30) becomes the
        // point (12.5, 169.5) at a height of 200.
        return text->FindLinkAt({pixel.first + 0.5f, Height - pixel.second - 0.5f, 0}, nullptr);
    }

    std::unique_ptr<FrameRenderer> renderer;
    Engine::Handle<Engine::Text> text;
};

TEST_F(DrawnText, AClickOnTheDrawnLinkFindsItAndOnTheNextWordDoesNot) {
    // Without a text measurer the positions below mean nothing, so stop here instead of reporting
    // misleading pixel failures.
    ASSERT_NE(Engine::TextMeasure::Current(), nullptr) << "scripts/setup installs the fonts";
    // Wide letters first: monospace cells would break the lines elsewhere and drift away from the glyphs.
    text->SetText(
        "Tap MMMM and WWWW to read <color=#00FF00><link=x>terms</link></color> mmm of the game, then "
        "go on.");
    renderer->DrawFrame();
    EXPECT_TRUE(renderer->SavePng(std::filesystem::path(SHELL_BINARY_DIR) / "test-screenshots" / "text-link.png"));

    // The bounding box of the green pixels. The start values are out of range on purpose: right
    // stays -1 if nothing green was drawn, which the assertion below relies on.
    int left = Width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (Green(renderer->ReadPixel(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                // Rows are scanned downwards, so the first hit fixes the top and the latest hit is
                // the bottom.
                if (top < 0) top = y;
                bottom = y;
            }
    ASSERT_GE(right, 0) << "the link is drawn";
    int green = 0, onLink = 0;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (Green(renderer->ReadPixel(x, y))) {
                ++green;
                // The text has a single link and its index is 0; the comparison adds one for each
                // pixel that finds it.
                onLink += LinkAt({x, y}) == 0;
            }
    EXPECT_EQ(onLink, green) << "every drawn pixel of the link finds it";

    // The word drawn right after it ("mmm", white), past the space, is no link.
    const auto next =
        Find([&](int x, int y) { return x > right && y >= top && y <= bottom && White(renderer->ReadPixel(x, y)); });
    ASSERT_TRUE(next);
    EXPECT_EQ(LinkAt(*next), -1);
    // The gap stays below the font size of 20, so the white pixel found belongs to the
    // neighbouring word and not to one further along.
    EXPECT_LT(next->first - right, 20) << "the next word follows the link";
}

TEST_F(DrawnText, DrawnGlyphsLieInTheirCharacterBoxesWhateverTheAlignment) {
    for (Engine::TextAnchor anchor :
         {Engine::TextAnchor::UpperLeft, Engine::TextAnchor::MiddleCenter, Engine::TextAnchor::LowerRight}) {
        text->SetAlignment(anchor);
        text->SetText("iiii WWWW 版本 iiii WWWW iiii WWWW iiii WWWW iiii");
        renderer->DrawFrame();
        // Fetched after the draw and again for each anchor, so that the boxes describe the text
        // now in the image.
        const Engine::TextLayout& layout = text->Layout();
        int lit = 0, outside = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                if (!White(renderer->ReadPixel(x, y))) continue;
                ++lit;
                // A negative index means that no character box holds the point.
                const int character = layout.CharacterAt({x + 0.5f, Height - y - 0.5f});
                outside += character < 0;
            }
        // A blank image would have nothing outside the boxes and pass the next check unnoticed, so
        // a minimum of ink is required. It also keeps the allowance useful: 201 lit pixels give
        // 201 / 50 = 4, so up to 3 may fall outside.
        EXPECT_GT(lit, 200) << static_cast<int>(anchor);
        // Anti-aliased ink may spill a pixel past an advance; no glyph lies outside the boxes.
        EXPECT_LT(outside, lit / 50) << static_cast<int>(anchor);
    }
}

}  // namespace RenderTextLayoutTest
