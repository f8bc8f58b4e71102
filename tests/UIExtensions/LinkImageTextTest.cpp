/*
 * Shows rich text with link and image tags in a UI scene and checks what comes of it: the
 * rewritten text, the click areas, the pooled images and the drawn pixels. The fixture puts in a
 * loader that makes a red square for any sprite name and a URL opener that only records, so a
 * click leaves its trace in two lists, the targets reported and the addresses opened. Show sets a
 * text and steps a frame, after which mesh, links and images are read. Tests that look at pixels
 * ask for the renderer before they show a text, because its fonts decide the layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Assets/Sprite.h"
#include "Engine/Assets/Texture2D.h"
#include "Engine/Ui/EventSystem.h"
#include "UIExtensions/LinkImageText.h"
#include "UiSceneFixture.h"

namespace LinkImageTextTest {

using Engine::Handle;
using Engine::Vector2;

class LinkText : public UiTesting::UiScene {
protected:
    // A 360 x 300 text 20 units in from the top left of the screen.
    void SetUp() override {
        UiScene::SetUp();
        // Recording in place of opening keeps the tests from starting a browser and shows which
        // targets would have been opened.
        Engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        // The loader is a static member shared by all texts, so it captures nothing of the fixture
        // and TearDown takes it away again.
        LinkImageText::funLoadSprite = [](const std::string& name) {
            // 16 x 16 pixels of four bytes, all 255 at first. The loop lowers green and blue to
            // 40, and red and alpha stay full.
            std::vector<std::uint8_t> rgba(16 * 16 * 4, 255);
            for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = 40, rgba[i + 2] = 40;  // red
            auto texture = std::make_shared<Engine::Texture2D>(name, 16, 16, std::move(rgba));
            return Engine::NamedSprite{
                std::make_shared<Engine::Sprite>(name, Engine::Rect{0, 0, 16, 16}, 0.5f, 0.5f, 100), texture};
        };
        object = AddRect("Text", {360, 300}, {20, -20});
        text = object->AddComponent<LinkImageText>();
        text->SetFontSize(30);
        text->onHrefClick().AddListener([this](const std::string& target) { clicked.push_back(target); });
    }
    void TearDown() override {
        LinkImageText::funLoadSprite = nullptr;
        UiScene::TearDown();
    }

    // The links, boxes and image places the tests read belong to the layout, so a frame is stepped
    // before they are looked at.
    void Show(std::string string) {
        text->SetText(std::move(string));
        Frame();
    }

    // The screen point `above` units over the middle of the top edge of the character of quad `vertex / 4`.
    Vector2 Above(int vertex, float above) {
        const auto& v = text->Mesh().Vertices();
        // Whole-number division rounds down to the quad's first vertex: 58 / 4 * 4 is 56. Any
        // vertex of a character may therefore be passed.
        const auto first = static_cast<size_t>(vertex / 4 * 4);
        const Engine::ScreenRect rect = text->Rect();
        // The first two vertices are the ends of the top edge, so half their sum is its middle.
        const float x = rect.x + (v[first].position.x + v[first + 1].position.x) / 2;
        const float y = rect.y + rect.height + v[first].position.y + above;  // pivot: the top left
        // Clicks are given in screen coordinates, while the mesh and the rect are in canvas units.
        const Engine::ScreenRect screen = canvas->CanvasToScreen({x, y, 0, 0});
        return {screen.x, screen.y};
    }

    Handle<Engine::GameObject> object;
    Handle<LinkImageText> text;
    std::vector<std::string> clicked, opened;
};

TEST_F(LinkText, LinksAreColouredAndAClickReportsOnlyItsOwnTarget) {
    Show("Read <a href=https://a.test/terms>terms</a> and <a href=https://a.test/privacy>privacy</a>.");
    EXPECT_EQ(text->OutputText(), "Read <color=#3ca74b>terms</color> and <color=#3ca74b>privacy</color>.");
    ASSERT_EQ(text->HrefInfos().size(), 2u);
    const LinkImageText::HrefInfo& second = text->HrefInfos()[1];
    EXPECT_EQ(second.name, "https://a.test/privacy");
    EXPECT_EQ(second.startIndex, 12 * 4);  // "Readtermsand" before it
    // The end is the last vertex of the link and belongs to it: "privacy" fills quads 12 to 18, so
    // it runs from vertex 48 to 75.
    EXPECT_EQ(second.endIndex, 19 * 4 - 1);

    // Two quads past the start is the "i" of "privacy", and ten units below its top edge lies
    // within the line.
    EXPECT_TRUE(Engine::EventSystem::Click(Above(second.startIndex + 8, -10)));
    EXPECT_EQ(clicked, std::vector<std::string>{"https://a.test/privacy"});
    // The text's own listener opened it.
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.test/privacy"});
}

TEST_F(LinkText, TheClickAreaReaches45UnitsAboveTheLine) {
    // Two empty lines above, so the points above the link still lie on the text.
    Show("\n\n<a href=https://a.test/help>help</a>");
    const int first = text->HrefInfos()[0].startIndex;
    ASSERT_EQ(text->HrefInfos()[0].boxes.size(), 1u);
    // The miss is tried first, while the list is still empty. 50 is beyond the reach of 45, and 40
    // is within it.
    Engine::EventSystem::Click(Above(first, 50));
    EXPECT_TRUE(clicked.empty());
    Engine::EventSystem::Click(Above(first, 40));
    EXPECT_EQ(clicked, std::vector<std::string>{"https://a.test/help"});
}

TEST_F(LinkText, OnlyWebLinksOpen) {
    Show("<a href=javascript:alert(1)>run</a> <a href=file:///etc/passwd>file</a>");
    for (const LinkImageText::HrefInfo& info : text->HrefInfos())
        Engine::EventSystem::Click(Above(info.startIndex, -10));
    // Both targets still reach the listener. The limit to web addresses applies to opening them.
    EXPECT_EQ(clicked.size(), 2u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(LinkText, ALinkThatWrapsHasABoxPerLine) {
    // 12 cells a line at this size: the link's second word goes to the next line.
    text->SetFontSize(50);
    // "See our partners" is 16 cells long, more than the 12 that fit, so the link breaks between
    // its two words.
    Show("See <a href=https://a.test/x>our partners</a>");
    ASSERT_EQ(text->HrefInfos().size(), 1u);
    const auto& boxes = text->HrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    // y grows upwards, so the second line's box has the smaller y. It also starts further left, at
    // the line's beginning, while the first box comes after "See ".
    EXPECT_LT(boxes[1].y, boxes[0].y);
    EXPECT_LT(boxes[1].x, boxes[0].x);
}

TEST_F(LinkText, ImageTagsTakePooledImagesAndSurplusOnesAreDisabled) {
    // Two images are there as children before the text needs any. Three tags then take these two
    // and add one, which makes three children and not five.
    for (int i = 0; i < 2; ++i)
        AddRect("Pooled", {10, 10}, {0, 0}, {0, 1}, &object->transform())->AddComponent<Engine::Image>();
    const std::string quad = "<quad name=coin size=24 width=1 />";
    Show("A" + quad + "B" + quad + "C" + quad);
    ASSERT_EQ(text->ImagesPool().size(), 3u);
    EXPECT_EQ(object->transform().ChildCount(), 3);
    for (const auto& image : text->ImagesPool()) {
        EXPECT_TRUE(image->Enabled());
        ASSERT_TRUE(image->sprite());
        EXPECT_EQ(image->sprite()->Name(), "coin");
        EXPECT_EQ(image->gameObject().GetComponent<Engine::RectTransform>()->SizeDelta().x, 24);
    }
    // The third image lies over the sixth cell ("A", quad, "B", quad, "C", quad).
    const Engine::RectTransform& third = *text->ImagesPool()[2]->gameObject().GetComponent<Engine::RectTransform>();
    const auto& v = text->Mesh().Vertices();
    // Vertex 23 is the lower left corner of the sixth quad. The image is 24 units wide, so its
    // centre lies 12 to the right of it.
    EXPECT_FLOAT_EQ(third.AnchoredPosition().x, v[5 * 4 + 3].position.x + 12);
    // Its placeholder draws nothing: every corner on the first.
    EXPECT_EQ(v[5 * 4 + 2].position, v[5 * 4].position);

    // With one tag fewer the pool keeps its third image, switched off, so it can serve a later
    // text.
    Show("A" + quad + "B" + quad);
    EXPECT_TRUE(text->ImagesPool()[1]->Enabled());
    EXPECT_FALSE(text->ImagesPool()[2]->Enabled());
}

TEST_F(LinkText, APercentSizeIsAShareOfTheFontSize) {
    Show("Coins <quad name=coin size=50% width=1 />");
    ASSERT_EQ(text->ImagesPool().size(), 1u);
    // Half of the font size of 30 that the fixture sets.
    EXPECT_EQ(text->ImagesPool()[0]->gameObject().GetComponent<Engine::RectTransform>()->SizeDelta().x, 15);

    // An empty value stands for a size that is refused: "%" has no digits and "1.2.3" has two
    // points. "200%" of the font size 30 passed below gives 60.
    struct Case {
        const char* size;
        std::optional<float> units;
    } cases[] = {{"24", 24.0f}, {".5", 0.5f}, {"200%", 60.0f}, {"%", std::nullopt}, {"1.2.3", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(LinkImageText::ParseImageSize(c.size, 30), c.units) << c.size;
}

// Tags of game content some 50,000 characters long: read, not a crash.
TEST_F(LinkText, TagsOfTensOfThousandsOfCharactersAreRead) {
    const std::string words(50'000, 'w');
    text->SetText("<a href=https://a.test/long>" + words + "</a>");
    // No frame is stepped here: once the vertices are marked dirty, the links, the output text and
    // the images can already be read.
    text->SetVerticesDirty();
    ASSERT_EQ(text->HrefInfos().size(), 1u);
    EXPECT_EQ(text->OutputText(), "<color=#3ca74b>" + words + "</color>");

    text->SetText("<quad name=" + words + " size=24 width=1 />");
    text->SetVerticesDirty();
    ASSERT_EQ(text->ImagesPool().size(), 1u);
    EXPECT_EQ(text->ImagesPool()[0]->sprite()->Name(), words);

    // Without a closing tag nothing counts as a link, and the text comes out as it went in.
    const std::string unclosed = "<a href=https://a.test/open>" + words;
    text->SetText(unclosed);
    text->SetVerticesDirty();
    EXPECT_TRUE(text->HrefInfos().empty());
    EXPECT_EQ(text->OutputText(), unclosed);
}

TEST_F(LinkText, ScreenshotOfLinksAndAnImage) {
    Engine::FrameRenderer& frame = Renderer();  // first, as in the app: its fonts lay the text out
    Show("Tap <a href=https://a.test/terms>the terms</a> to read them. Coins <quad name=coin size=30 width=1 /> x5");
    frame.DrawFrame();
    EXPECT_TRUE(frame.SavePng(ScreenshotPath("link-image-text.png")));

    // Somewhere on the link's first character the link colour shows.
    const auto& v = text->Mesh().Vertices();
    const int first = text->HrefInfos()[0].startIndex;
    bool green = false;
    const Engine::ScreenRect rect = text->Rect();
    // Walks the character's box unit by unit, to the right from its left edge and up from its
    // bottom edge, which vertex 3 gives. One green pixel is enough, since a glyph leaves much of
    // its box empty.
    for (float dx = 0; dx < v[first + 1].position.x - v[first].position.x; dx += 1)
        for (float dy = 0; dy < v[first].position.y - v[first + 3].position.y; dy += 1) {
            const int x = static_cast<int>(rect.x + v[first].position.x + dx);
            const int y = static_cast<int>(rect.y + rect.height + v[first + 3].position.y + dy);
            // Pixels are read by rows from the top, while y counts from the bottom: y = 0 is row
            // Height - 1.
            const Engine::FrameRenderer::Pixel p = frame.ReadPixel(x, Height - 1 - y);
            // The link colour 3ca74b is 60, 167, 75, which meets all three bounds. The white of
            // the other words fails on red and blue.
            if (p.g > 120 && p.r < 110 && p.b < 110) green = true;
        }
    EXPECT_TRUE(green);
}

}  // namespace LinkImageTextTest

namespace LinkImageTextTest {

// Drawn by the renderer with its fonts: clicks and the image follow the drawn glyphs.
class DrawnLinkText : public LinkText {
protected:
    static bool Green(Engine::FrameRenderer::Pixel p) { return p.g > 120 && p.r < 110 && p.b < 110; }
    // All three channels must be bright, which keeps out the link's green with its red of 60 and
    // the sprite with its green and blue of 40.
    static bool White(Engine::FrameRenderer::Pixel p) { return p.r > 150 && p.g > 150 && p.b > 150; }
    static bool Red(Engine::FrameRenderer::Pixel p) { return p.r > 200 && p.g < 80 && p.b < 80; }
    // The screen point (y up) in the middle of a pixel read from the top.
    static Vector2 ScreenPoint(int x, int y) { return {x + 0.5f, Height - y - 0.5f}; }
};

TEST_F(DrawnLinkText, AClickOnTheDrawnLinkHitsItAndOnTheNextWordMisses) {
    Engine::FrameRenderer& frame = Renderer();  // its fonts measure the text from the start
    Show("Read <a href=https://a.test/terms>the terms</a> now, then tap Coins <quad name=coin size=30 width=1 /> x5");
    frame.DrawFrame();
    ASSERT_EQ(text->HrefInfos()[0].boxes.size(), 1u) << "the link stays on one line";
    // The bounds start inside out, so the first green pixel sets all four. If none is found, right
    // stays -1, which the assertion after the scan catches.
    int left = Width, right = -1, top = Height, bottom = -1;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (Green(frame.ReadPixel(x, y)))
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "the link is drawn";
    // The last drawn pixel column of the link, and the first of the word after it ("now,").
    int linkX = -1, linkY = -1, nextX = -1, nextY = -1;
    // The loop does not stop at a hit, so it ends on the lowest green pixel of the link's last
    // column.
    for (int y = top; y <= bottom; ++y)
        if (Green(frame.ReadPixel(right, y))) linkX = right, linkY = y;
    // Goes column by column and both loops end at the first hit, so this is the white pixel column
    // nearest to the link. Keeping to the link's rows leaves out words on other lines.
    for (int x = right + 1; x < Width && nextX < 0; ++x)
        for (int y = top; y <= bottom && nextX < 0; ++y)
            if (White(frame.ReadPixel(x, y))) nextX = x, nextY = y;
    ASSERT_GE(nextX, 0);

    // The neighbouring word comes first, while an empty list still proves the miss.
    Engine::EventSystem::Click(ScreenPoint(nextX, nextY));
    EXPECT_TRUE(clicked.empty()) << "a click on the word after the link at " << nextX;
    Engine::EventSystem::Click(ScreenPoint(linkX, linkY));
    EXPECT_EQ(clicked, std::vector<std::string>{"https://a.test/terms"});
    // The point takes its column from one pixel and its row from another, so it need not lie on
    // ink: the click area is the box and not the glyphs. The earlier click is still in the list,
    // hence two.
    Engine::EventSystem::Click(ScreenPoint(left, linkY));
    EXPECT_EQ(clicked.size(), 2u) << "a click on the link's first column";
}

TEST_F(DrawnLinkText, TheImageLandsInTheGapLeftForIt) {
    Engine::FrameRenderer& frame = Renderer();
    Show("Tap <a href=https://a.test/terms>the terms</a> to read them. Coins <quad name=coin size=30 width=1 /> x5");
    ASSERT_EQ(text->ImagesPool().size(), 1u);
    frame.DrawFrame();
    EXPECT_TRUE(frame.SavePng(ScreenshotPath("link-image-text-drawn.png")));
    const Engine::ScreenRect image = canvas->CanvasToScreen(text->ImagesPool()[0]->Rect());
    const int x0 = static_cast<int>(image.x), x1 = static_cast<int>(image.x + image.width);
    // Turns the rect's bottom and top, counted upwards, into rows counted from the top. The upper
    // edge gives the smaller row, so y0 is where the scan starts.
    const int y0 = Height - static_cast<int>(image.y + image.height), y1 = Height - static_cast<int>(image.y);
    int red = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) red += Red(frame.ReadPixel(x, y));
    // Multiplying before dividing keeps the share exact in whole numbers: an area of 30 x 30
    // pixels needs more than 720 red ones. The rest leaves room for blended edges.
    EXPECT_GT(red, (x1 - x0) * (y1 - y0) * 8 / 10) << "the image shows";

    // Without the image the text leaves its place empty, with "Coins " drawn just before it.
    text->ImagesPool()[0]->SetEnabled(false);
    frame.DrawFrame();
    // Two counts from one drawing: white pixels inside the gap, whose last four columns are left
    // out, and white pixels in the 20 columns before it. The second shows that the gap is next to
    // the word and not just somewhere empty.
    int ink = 0, before = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1 - 4; ++x) ink += White(frame.ReadPixel(x, y));
        for (int x = x0 - 20; x < x0; ++x) before += White(frame.ReadPixel(x, y));
    }
    EXPECT_EQ(ink, 0) << "no glyph under the image";
    EXPECT_GT(before, 0) << "the word before it ends next to it";
}

}  // namespace LinkImageTextTest
