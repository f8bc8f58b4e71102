/*
 * Checks how text markup becomes visible characters and links, and how a point is traced back to
 * either. The first tests build a TextLayout directly; the later ones go through a Text component,
 * which keeps its layout in step with its text, rectangle and rich-text setting. No font measure
 * is passed, so characters fall into fixed cells half as wide as the font size. Character indices
 * count code points left after the tags are removed, and -1 stands for no hit.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Ui/Camera.h"
#include "Engine/Ui/Text.h"
#include "Engine/Ui/TextLayout.h"

namespace UiTextTest {

using Engine::LinkInfo;
using Engine::TextLayout;

struct MarkupCase {
    const char* name;
    const char* markup;
    bool richText;
    int characterCount;
    // Each entry gives the target, the index of its first visible character and the number of
    // characters it covers.
    std::vector<LinkInfo> links;
};

class TextMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(TextMarkup, ReadsLinksOverVisibleCharacters) {
    const MarkupCase& c = GetParam();
    TextLayout layout = TextLayout::Build(c.markup, c.richText, {0, 0, 1000, 100}, 10);
    EXPECT_EQ(layout.CharacterCount(), c.characterCount);
    EXPECT_EQ(layout.Links(), c.links);
}

// In the first case "Go here now" remains, 11 characters, with the link at index 3 for 4. A tag
// that is unknown or never closed stays in the text and is counted: in the unterminated case the
// quote is left open, so the angle bracket after it belongs to the target and all 10 characters
// are literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMarkup,
    ::testing::Values(
        MarkupCase{"LinkInsideText",
                   R"(Go <link="https://a.example">here</link> now)",
                   true,
                   11,
                   {{"https://a.example", 3, 4}}},
        MarkupCase{"TwoLinksQuotedAndBare", "<link='x'>a</link><link=y>bc</link>", true, 3, {{"x", 0, 1}, {"y", 1, 2}}},
        MarkupCase{"OtherTagsInsideALink", "<link=x>a<b>b</b><color=#ff0000>c</color></link>", true, 3, {{"x", 0, 3}}},
        MarkupCase{"LinkOpenToTheEnd", "ab<link=x>cd", true, 4, {{"x", 2, 2}}},
        MarkupCase{"NestedLinkEndsTheOuter", "<link=a>1<link=b>2</link>", true, 2, {{"a", 0, 1}, {"b", 1, 1}}},
        MarkupCase{"QuotedTargetWithAnAngle", R"(<link="a>b">c</link>)", true, 1, {{"a>b", 0, 1}}},
        MarkupCase{"TagsInAnyCase", R"(<LINK="X">a</Link>)", true, 1, {{"X", 0, 1}}},
        MarkupCase{"EmptyTarget", R"(<link="">a</link>)", true, 1, {{"", 0, 1}}},
        MarkupCase{"EmptyLink", "<link=x></link>", true, 0, {{"x", 0, 0}}},
        MarkupCase{"CodePointsNotBytes", "<link=x>正在跳转</link>!", true, 5, {{"x", 0, 4}}},
        MarkupCase{"StrayClosingTag", "a</link>b", true, 2, {}},
        MarkupCase{"ForeignTagIsLiteral", "<foo>x", true, 6, {}},
        MarkupCase{"UnterminatedTagIsLiteral", R"(<link="x>y)", true, 10, {}},
        MarkupCase{"LoneAngleBracket", "a < b", true, 5, {}},
        MarkupCase{"RichTextOff", "<link=x>y</link>", false, 16, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutTest, MapsPointsToCharacterCells) {
    // Cells 10 wide and 20 high: 10 per line, two lines inside the rectangle, a third overflowing.
    TextLayout layout = TextLayout::Build("abc\ndefghijklmno", false, {0, 0, 100, 40}, 20);
    struct Probe {
        float x, y;
        int character;
    };
    for (const Probe& p : std::vector<Probe>{{5, 35, 0},
                                             {25, 39.9f, 2},
                                             {35, 35, -1},  // past the end of the first line
                                             {5, 15, 4},
                                             {95, 15, 13},
                                             {5, -5, 14},  // overflowing line
                                             {25, -5, -1},
                                             {-1, 35, -1},
                                             {5, 41, -1}})
        EXPECT_EQ(layout.CharacterAt({p.x, p.y}), p.character) << "at " << p.x << "," << p.y;
}

class TextLinks : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        text = Engine::GameObject::Create("Label")->AddComponent<Engine::Text>();
        text->SetFontSize(20);  // cells 10 x 20
        text->SetRect({0, 0, 100, 20});
        // Four visible characters in cells of 10: the first link covers x 0 to 20, the second 20
        // to 40, and the rest of the rectangle is empty.
        text->SetText("<link=a>aa</link><link=b>bb</link>");
    }
    Engine::Handle<Engine::Text> text;
};

TEST_F(TextLinks, FindsTheLinkUnderAScreenPoint) {
    EXPECT_EQ(text->FindLinkAt({15, 10, 0}, nullptr), 0);
    EXPECT_EQ(text->FindLinkAt({25, 10, 0}, nullptr), 1);
    EXPECT_EQ(text->FindLinkAt({45, 10, 0}, nullptr), -1);
}

TEST_F(TextLinks, SeesThePointThroughTheCamera) {
    auto camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    // The camera's corner is subtracted from the screen point: (125, 210) becomes (25, 10), which
    // is on the second link. Without a camera the same point is taken as it is and falls outside
    // the text.
    camera->SetPixelRect({100, 200, 300, 300});
    EXPECT_EQ(text->FindLinkAt({125, 210, 0}, camera.Get()), 1);
    EXPECT_EQ(text->FindLinkAt({25, 10, 0}, camera.Get()), -1);  // outside the camera's rect
    EXPECT_EQ(text->FindLinkAt({125, 210, 0}, nullptr), -1);
}

TEST_F(TextLinks, KeepsTheLayoutCurrent) {
    // Each change below is followed by a query, so a layout left over from the previous query
    // would give the wrong answer. Here the two plain characters push the link to x 20 to 40, and
    // its index starts again at 0.
    text->SetText("xx<link=c>cc</link>");
    EXPECT_EQ(text->FindLinkAt({25, 10, 0}, nullptr), 0);
    text->SetRect({100, 0, 100, 20});
    EXPECT_EQ(text->FindLinkAt({25, 10, 0}, nullptr), -1);
    EXPECT_EQ(text->FindLinkAt({125, 10, 0}, nullptr), 0);
    // The tags now count as ordinary text, so the layout has no links left.
    text->SetSupportRichText(false);
    EXPECT_TRUE(text->Layout().Links().empty());
}

TEST(TextFields, ReadFromATemplateAndCopied) {
    Engine::Application::ResetForTests();
    const auto document = nlohmann::json::parse(R"({
        "name": "Label",
        "components": [{"type": "Engine.Text", "fields": {
            "text": "<link=\"https://a.example\">a</link>", "fontSize": 20,
            "rect": {"x": 10, "y": 0, "width": 100, "height": 20}}}]
    })");
    auto label = Engine::Instantiate(Engine::ObjectTemplate(document, "label"));
    auto text = label->GetComponent<Engine::Text>();
    ASSERT_TRUE(text);
    // The rectangle starts at x = 10, so 15 is in the first cell. A hit needs the text, the font
    // size and the rectangle all to have been read from the template.
    EXPECT_EQ(text->FindLinkAt({15, 10, 0}, nullptr), 0);
    EXPECT_EQ(text->Layout().Links().at(0).LinkId, "https://a.example");

    auto copy = Engine::Instantiate(label)->GetComponent<Engine::Text>();  // written back, read anew
    // The rectangle is compared as well as the link, since a copy that lost its fields would have
    // the defaults.
    EXPECT_EQ(copy->Rect(), text->Rect());
    EXPECT_EQ(copy->FindLinkAt({15, 10, 0}, nullptr), 0);
}

}  // namespace UiTextTest
