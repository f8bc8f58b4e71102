/*
 * Clicks on link markup in a text label, judged by two records: the URLs that reach a replaced
 * opener and the lines written to the console. The fixture puts one label on a canvas, with font
 * size and rectangle fixed so that an x position picks a known character. Most clicks go through
 * the event system, which has to find the label first; two are handed straight to the handler, to
 * choose the camera or to reach an object without text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Objects.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/Text.h"
#include "RovuzoVurozarur/Runtime/Extension/RichTextLinkHandler.h"

namespace RichTextLinkHandlerTest {

using Engine::Application;
using Engine::Console;
using Engine::EventSystem;
using Engine::GameObject;
using Engine::Handle;
using Engine::LogType;

// One line of text, cells 10 wide and 20 high: "Read " 0-4, the terms 5-9,
// " or " 10-13, the privacy page 14-20.
constexpr const char* Markup =
    R"(Read <link="https://example.com/terms">terms</link> or <link="https://example.com/privacy">privacy</link>)";

class RichTextLinks : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        // The opener captures the fixture, so it may only be called while the test runs. URLs end
        // up in `opened` instead of a browser.
        Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        canvas = GameObject::Create("Canvas")->AddComponent<Engine::Canvas>();
        label = MakeLabel(Markup);
    }
    void TearDown() override { Application::ResetForTests(); }

    Handle<GameObject> MakeLabel(const std::string& markup) {
        Handle<GameObject> object = GameObject::Create("Label");
        object->transform().SetParent(&canvas->transform());
        auto text = object->AddComponent<Engine::Text>();
        text->SetFontSize(20);
        // 21 characters of 10 end at x = 210, so the rest of the 400 is inside the label but on no
        // character.
        text->SetRect({0, 0, 400, 20});
        text->SetText(markup);
        object->AddComponent<GameLogic::RichTextLinkHandler>();
        return object;
    }

    std::vector<std::string> opened;
    Handle<Engine::Canvas> canvas;
    Handle<GameObject> label;
};

TEST_F(RichTextLinks, ClickOnALinkLogsAndOpensExactlyThatLink) {
    Console::Capture console;
    EventSystem::Click({155, 10});  // the 'r' of "privacy"

    EXPECT_EQ(console.Messages(LogType::Log), std::vector<std::string>{"正在跳转至: https://example.com/privacy"});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/privacy"});
}

TEST_F(RichTextLinks, ClickAwayFromEveryLinkDoesNothing) {
    Console::Capture console;
    // Cells 0, 11 and 39: the last lies past the text's final cell 20, though still inside the
    // label.
    for (float x : {5.0f, 115.0f, 395.0f}) EventSystem::Click({x, 10});  // before, between, after the links

    EXPECT_TRUE(console.Entries().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(RichTextLinks, LinkThatIsNoWebPageIsLoggedAndRefused) {
    // Removed at once, since no frame is stepped here and the new label takes the same rectangle.
    DestroyImmediate(label);
    // The delimiter `t` is needed because the markup itself holds `)"`, which would end a plain
    // raw string. "win" fills cells 0-2 and "x" is cell 4, hit at x = 45.
    MakeLabel(R"t(<link="javascript:alert(document.cookie)">win</link> <link="file:///sdcard/save.dat">x</link>)t");
    Console::Capture console;
    EventSystem::Click({5, 10});
    EventSystem::Click({45, 10});

    // The jump line is logged before the refusal counts, so both links appear here, in click
    // order.
    EXPECT_EQ(console.Messages(LogType::Log), (std::vector<std::string>{"正在跳转至: javascript:alert(document.cookie)",
                                                                        "正在跳转至: file:///sdcard/save.dat"}));
    EXPECT_EQ(console.Messages(LogType::Warning).size(), 2u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(RichTextLinks, LookupUsesThePressCameraAsItComes) {
    auto camera = GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    camera->SetPixelRect({1000, 500, 400, 100});
    canvas->SetWorldCamera(camera);

    // Less the camera's corner (1000, 500) this is (55, 10), cell 5, the first of the terms.
    EventSystem::Click({1055, 510});  // through the camera: the terms
    // The same handler given no camera reads the point in screen pixels.
    label->GetComponent<GameLogic::RichTextLinkHandler>()->OnPointerClick({{155, 10}, {}, 1, nullptr});

    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/terms", "https://example.com/privacy"}));
}

TEST_F(RichTextLinks, ObjectWithoutATextIgnoresClicks) {
    // Not under the canvas, so the handler is called directly, at a point that opens the privacy
    // page on the fixture's label.
    auto bare = GameObject::Create("Bare")->AddComponent<GameLogic::RichTextLinkHandler>();
    Console::Capture console;
    bare->OnPointerClick({{155, 10}, {}, 1, nullptr});

    EXPECT_TRUE(console.Entries().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(RichTextLinks, ComesFromContentByTypeName) {
    DestroyImmediate(label);
    const auto document = nlohmann::json::parse(R"({
        "name": "Label",
        "components": [
            {"type": "Engine.Text", "fields": {"text": "<link=\"https://example.com\">go</link>", "fontSize": 20,
                                               "rect": {"x": 0, "y": 0, "width": 100, "height": 20}}},
            {"type": "GameLogic.RichTextLinkHandler"}]
    })");
    Engine::Instantiate(Engine::ObjectTemplate(document, "label"), &canvas->transform());
    EventSystem::Click({5, 10});

    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com"});
}

}  // namespace RichTextLinkHandlerTest
