// The overlay's translucent backgrounds, as drawn into the software frame:
// the window's colour blended over the frame, edge to edge, and nothing
// outside the window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Engine/Gui/GuiTypes.h"
#include "Engine/Render/FrameRenderer.h"
#include "tests/Framework/DebuggerFixture.h"

using namespace DebuggerTesting;

namespace {

class Pixels : public DebuggerFixture {};

TEST_F(Pixels, TheWindowBackgroundBlendsOverTheFrameAcrossItsWholeArea) {
    Debugger& debugger = Start();
    debugger.SetShowFullWindow(true);
    Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, 1080, 1920);
    renderer.SetClearColor({200 / 255.0f, 100 / 255.0f, 0, 1});
    Frames(2);
    renderer.DrawFrame();

    const std::uint32_t window = Engine::GuiSkin{}.window;  // RGBA
    const int alpha = window & 0xFF;
    const auto blended = [&](int over, int shift) {
        const int colour = static_cast<int>((window >> shift) & 0xFF);
        return (colour * alpha + over * (255 - alpha)) / 255;
    };
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    // Inside the window's left padding, top to bottom: only its background.
    const Engine::GuiRect rect = debugger.WindowRect();
    const float scale = debugger.WindowScale();
    const int x = static_cast<int>((rect.x + 2.5f) * scale);
    for (int y = static_cast<int>((rect.y + 40) * scale); y < static_cast<int>((rect.y + rect.height - 10) * scale);
         y += 97) {
        const auto pixel = renderer.ReadPixel(x, y);
        EXPECT_TRUE(near(pixel.r, blended(200, 24)) && near(pixel.g, blended(100, 16)) && near(pixel.b, blended(0, 8)))
            << "at " << x << ", " << y << ": " << int(pixel.r) << " " << int(pixel.g) << " " << int(pixel.b);
    }
    const auto outside =
        renderer.ReadPixel(static_cast<int>(rect.x * scale) - 3, static_cast<int>((rect.y + 100) * scale));
    EXPECT_EQ(outside, (Engine::FrameRenderer::Pixel{200, 100, 0, 255}));
}

}  // namespace
