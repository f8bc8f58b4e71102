/*
 * Drives the launcher's windows as a user would meet them: shows them through LauncherMgr, steps
 * frames, taps or calls their buttons and reads the resulting texts, visibility and layout from
 * the scene tree. Each test starts with a small scene of a UI root, a canvas and an event system,
 * over the resources in the source tree. The manager, the texts and the application are static
 * state, reset around every test. Some effects need a frame to pass after the call, so the
 * position of Frame() in a test matters. Two tests also draw offscreen and save a picture, of
 * which only the successful saving is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Console/Console.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/PointerInput.h"
#include "Engine/Ui/Text.h"
#include "Launcher/Scripts/LauncherMgr.h"
#include "Launcher/Scripts/LoadText.h"
#include "Launcher/Scripts/LoadingTipManager.h"
#include "Launcher/Scripts/UIDefine.h"
#include "Launcher/Scripts/UILoadTip.h"
#include "Launcher/Scripts/UILoadUpdate.h"
#include "Launcher/Scripts/WindowTexts.h"

namespace LauncherWindowsTest {

using Launcher::LauncherMgr;
using Launcher::MessageShowType;
using Style = Launcher::LoadStyle::StyleEnum;
namespace UIDefine = Launcher::UIDefine;

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        // The old application state goes first, since the objects made below belong to the new
        // scene.
        Engine::Application::ResetForTests();
        Engine::Resources::SetRoot(std::filesystem::path(SHELL_SOURCE_DIR) / "app/Resources");
        LauncherMgr::ResetForTests();
        Launcher::LoadText::ResetForTests();
        Launcher::WindowTexts::ResetForTests();
        Launcher::LoadingTipManager::ResetForTests();
        auto root = Engine::GameObject::Create("UIRoot");
        auto canvas = Engine::GameObject::Create("UICanvas");
        canvas->transform().SetParent(&root->transform());
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        // Comes last, when the root, the canvas and the event system are already in the scene.
        LauncherMgr::Initialize();
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Engine::Resources::ResetForTests();
        LauncherMgr::ResetForTests();
        Launcher::LoadText::ResetForTests();
        Launcher::WindowTexts::ResetForTests();
        Engine::PointerInput::ResetForTests();
    }
    // The shipped texts of a language, as the launch step loads them.
    static void UseLanguage(const std::string& code) {
        // The loaded asset is a temporary that lives until the end of this statement, so the raw
        // pointer is good for the call but must not be kept after it.
        Launcher::LoadText::Instance().InitConfigData(
            Engine::Resources::LoadText("LoadTextJson/LoadText_" + code).get());
        Launcher::WindowTexts::InitConfigData(
            Engine::Resources::LoadText(Launcher::WindowTexts::ResourcePrefix + code).get());
    }
    static std::filesystem::path ScreenshotDir() {
        const auto dir = std::filesystem::path(SHELL_BINARY_DIR) / "test-screenshots";
        std::filesystem::create_directories(dir);
        return dir;
    }
    // The path must exist under the given root and lead to an object with a Text, because each
    // result is dereferenced at once.
    static std::string TextOf(const Engine::Transform& root, const std::string& path) {
        return root.Find(path)->gameObject().GetComponent<Engine::Text>()->text();
    }
    // One step of a thirtieth of a second, a fixed time that makes the tests independent of the
    // real clock.
    static void Frame() { Engine::Application::StepFrame(1.0f / 30); }
    // Null when no message box is active. Button() goes through it unchecked, so a box must be
    // open before a button is looked up.
    static Launcher::UILoadTip* Box() {
        return dynamic_cast<Launcher::UILoadTip*>(LauncherMgr::GetActiveUI(UIDefine::UILoadTip));
    }
    static Engine::Transform* Button(const char* name) {
        return Box()->transform().Find(std::string("Panel/Buttons/") + name);
    }
};

TEST_F(Windows, AOneButtonMessageBoxShowsOnlyItsOkButtonAndClosesOnIt) {
    int ok = 0;
    LauncherMgr::ShowMessageBox(
        "网络错误", MessageShowType::OneButton, Style::Style_Default, [&ok] { ++ok; }, [] {});
    Frame();  // the box starts: its buttons are bound and captioned
    EXPECT_TRUE(Button("BtnUpdate")->gameObject().ActiveSelf());
    EXPECT_FALSE(Button("BtnIgnore")->gameObject().ActiveSelf());
    EXPECT_FALSE(Button("BtnPackage")->gameObject().ActiveSelf());
    EXPECT_EQ(Button("BtnUpdate")->Find("Label")->gameObject().GetComponent<Engine::Text>()->text(), "确定");

    const Engine::Canvas* canvas = Box()->gameObject().GetComponent<Engine::Canvas>().Get();
    const Engine::ScreenRect rect = Button("BtnUpdate")->gameObject().GetComponent<Engine::Image>()->Rect();
    // The button's rectangle is in canvas units while the tap needs screen ones, so it is
    // converted first and then hit at its centre.
    const Engine::ScreenRect screen = canvas->CanvasToScreen(rect);
    Engine::PointerInput::Tap({screen.x + screen.width / 2, screen.y + screen.height / 2});
    // The tap is handled in this frame: the callback has run once and the box is gone afterwards.
    Frame();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(LauncherMgr::GetActiveUI(UIDefine::UILoadTip), nullptr);
}

// The callback opens the second box while the first is still handling its OK. If the first were
// hidden only after the callback, that would close the new box, as both go by the same window
// name.
TEST_F(Windows, AnOkThatOpensAnotherBoxLeavesTheNewOneOpen) {
    LauncherMgr::ShowMessageBox("first", MessageShowType::OneButton, Style::Style_Retry, [] {
        LauncherMgr::ShowMessageBox(
            "second", MessageShowType::TwoButton, Style::Style_Retry, [] {}, [] {});
    });
    Frame();
    Box()->OnOk();  // as the button would, through the box
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->Param, "second");
}

// A style places and shows the buttons; their captions are the labels of
// the current language.
TEST_F(Windows, TheRetryStyleKeepsItsLayoutAndTheCaptionsComeFromTheLabels) {
    LauncherMgr::ShowMessageBox(
        "retry?", MessageShowType::TwoButton, Style::Style_Retry, [] {}, [] {});
    Frame();
    EXPECT_EQ(TextOf(*Button("BtnUpdate"), "Label"), "确定");
    EXPECT_EQ(TextOf(*Button("BtnIgnore"), "Label"), "取消");
    // The sibling index stands for the order in the button row: in this style the cancel button
    // comes before the OK button.
    EXPECT_LT(Button("BtnIgnore")->GetSiblingIndex(), Button("BtnUpdate")->GetSiblingIndex());
    EXPECT_FALSE(Button("BtnPackage")->gameObject().ActiveSelf());
}

// Every message box the shell shows itself, in English: exactly the buttons
// of its show type, its title and captions in the language of its text.
TEST_F(Windows, EachDialogOfTheShellShowsItsButtonsInOneLanguage) {
    // Must come before the boxes are shown, as they take their captions from the labels of that
    // moment.
    UseLanguage("en");
    const Launcher::LoadText& texts = Launcher::LoadText::Instance();
    struct Case {
        const char* dialog;
        MessageShowType showType;
        Style style;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {
        {"network and package set-up retry",
         MessageShowType::TwoButton,
         Style::Style_Retry,
         {"BtnUpdate", "BtnIgnore"}},
        {"download error", MessageShowType::TwoButton, Style::Style_Default, {"BtnUpdate", "BtnIgnore"}},
        {"fatal load error", MessageShowType::OneButton, Style::Style_Default, {"BtnUpdate"}},
        {"clear confirmation", MessageShowType::TwoButton, Style::Style_Clear, {"BtnUpdate", "BtnIgnore"}},
    };
    // Captions are checked for hidden buttons too, so a button that a style leaves out must still
    // be in the current language.
    const std::map<std::string, std::string> captions{
        {"BtnUpdate", "OK"}, {"BtnIgnore", "Cancel"}, {"BtnPackage", "Update"}};
    for (const Case& c : cases) {
        LauncherMgr::ShowMessageBox(
            texts.Label_Net_UnReachable, c.showType, c.style, [] {}, [] {});
        Frame();
        EXPECT_EQ(TextOf(Box()->transform(), "Panel/Title"), "Notice") << c.dialog;
        for (const char* name : {"BtnUpdate", "BtnIgnore", "BtnPackage"}) {
            // Compares as std::string because two const char* values would be compared by address,
            // not by their text.
            const bool wanted = std::find_if(c.buttons.begin(), c.buttons.end(),
                                             [&](const char* b) { return std::string(b) == name; }) != c.buttons.end();
            EXPECT_EQ(Button(name)->gameObject().ActiveSelf(), wanted) << c.dialog << ": " << name;
            EXPECT_EQ(TextOf(*Button(name), "Label"), captions.at(name)) << c.dialog << ": " << name;
        }
        // Takes the box away so that the next case begins without one and can't pass on leftovers.
        LauncherMgr::Hide(UIDefine::UILoadTip);
    }
}

TEST_F(Windows, TheUpdateWindowsShowTheirTextsInTheLanguageOfTheLauncher) {
    Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, 1080, 2400);
    UseLanguage("en");
    LauncherMgr::Show(UIDefine::UILoadUpdate, Launcher::LoadText::Instance().Label_Load_CheckUpdate);
    LauncherMgr::Show(UIDefine::UIForeUpdate);
    const Engine::Transform& forced = LauncherMgr::GetActiveUI(UIDefine::UIForeUpdate)->transform();
    // These texts are read before any frame has been stepped, so showing the window must already
    // have filled them in, unlike the button captions of a message box, which are read after a
    // frame.
    EXPECT_EQ(TextOf(forced, "Panel/Title"), "New version available");
    EXPECT_EQ(TextOf(forced, "Panel/Body"), Launcher::LoadText::Instance().Label_Load_ForceUpdate_Notice);
    EXPECT_EQ(TextOf(forced, "Panel/Buttons/BtnAgree/Label"), "Go to the store");
    // Steps the scene once before drawing, so that the picture shows the window after its first
    // update.
    Frame();
    renderer.DrawFrame();
    EXPECT_TRUE(renderer.SavePng(ScreenshotDir() / "forced-update-window.png"));
    LauncherMgr::Show(UIDefine::UITipUpdate);
    const Engine::Transform& optional = LauncherMgr::GetActiveUI(UIDefine::UITipUpdate)->transform();
    EXPECT_EQ(TextOf(optional, "Panel/Buttons/BtnGiveUp/Label"), "Not now");
    EXPECT_EQ(TextOf(optional, "Panel/Buttons/BtnAgree/Label"), "Update now");
}

// Without a window-text resource the templates keep their built-in texts,
// like the labels.
TEST_F(Windows, WithoutWindowTextsTheTemplatesKeepTheirOwnTexts) {
    // No language is loaded in this test, so the Chinese texts can only come from the window's own
    // template.
    LauncherMgr::Show(UIDefine::UITipUpdate);
    const Engine::Transform& optional = LauncherMgr::GetActiveUI(UIDefine::UITipUpdate)->transform();
    EXPECT_EQ(TextOf(optional, "Panel/Title"), "发现新版本");
    EXPECT_EQ(TextOf(optional, "Panel/Buttons/BtnAgree/Label"), "立即更新");
}

TEST_F(Windows, HideAllLeavesNoActiveWindow) {
    LauncherMgr::Show(UIDefine::UILoadUpdate, "loading");
    LauncherMgr::ShowMessageBox(
        "x", MessageShowType::TwoButton, Style::Style_Default, [] {}, [] {});
    LauncherMgr::HideAll();
    // Three of these windows were never shown; they are listed so that all five names are seen to
    // give null. Pointers are used because a braced list can't hold references.
    for (const std::string* name : {&UIDefine::UILoadUpdate, &UIDefine::UILoadTip, &UIDefine::UIPolicy,
                                    &UIDefine::UITipUpdate, &UIDefine::UIForeUpdate})
        EXPECT_EQ(LauncherMgr::GetActiveUI(*name), nullptr) << *name;
}

TEST_F(Windows, ProgressIsClampedAndRoundedHalvesToEven) {
    LauncherMgr::Show(UIDefine::UILoadUpdate, "loading");
    Frame();
    auto* window = dynamic_cast<Launcher::UILoadUpdate*>(LauncherMgr::GetActiveUI(UIDefine::UILoadUpdate));
    // Looked up once and used for every case, which works because the window stays open through
    // the loop.
    Engine::Text* percent =
        window->transform().Find("Progress/Percent")->gameObject().GetComponent<Engine::Text>().Get();
    struct Case {
        float progress;
        float fill;
        const char* text;
    };
    for (Case c :
         {Case{1.5f, 1, "100%"}, Case{-1, 0, "0%"}, Case{0.125f, 0.125f, "12%"}, Case{0.135f, 0.135f, "14%"}}) {
        LauncherMgr::UpdateUIProgress(c.progress);
        // The stored fill keeps the unrounded value, 0.125 for instance; only the text is rounded.
        EXPECT_FLOAT_EQ(LauncherMgr::GetCurrenSize(), c.fill) << c.progress;
        EXPECT_EQ(percent->text(), c.text) << c.progress;
    }
}

// The download and fatal-error details are three lines: the description's
// box holds them, clear of the progress bar below and the tip above.
TEST_F(Windows, AThreeLineDescriptionFitsBetweenTheBarAndTheTip) {
    Engine::FrameRenderer renderer(Engine::FrameRenderer::Target::Offscreen, 1080, 2400);  // its fonts measure
    // The detail label is "{0}\n{1}\n{2}", so three arguments without line breaks give exactly
    // three lines.
    LauncherMgr::Show(UIDefine::UILoadUpdate,
                      Launcher::LoadText::Format(Launcher::LoadText::Instance().Label_Load_Download_All_Detail,
                                                 "正在更新，已更新 3/12 (25%)", "已更新大小 1.25MB/5.00MB",
                                                 "当前网速 512KB/s，剩余时间 00:07"));
    Frame();
    LauncherMgr::UpdateUIProgress(0.25f);
    // A second frame after the progress change, so that the rectangles are measured with the bar
    // in its new state.
    Frame();
    auto* window = LauncherMgr::GetActiveUI(UIDefine::UILoadUpdate);
    ASSERT_NE(window, nullptr);
    const auto rectOf = [&](const char* path) {
        return window->transform().Find(path)->gameObject().GetComponent<Engine::Graphic>()->Rect();
    };
    const Engine::Text& desc = *window->transform().Find("Desc")->gameObject().GetComponent<Engine::Text>();
    const Engine::ScreenRect box = desc.Rect(), bar = rectOf("Progress"), tip = rectOf("Tip");
    // Also shows that none of the three texts wraps at the width of the box, since a wrapped one
    // would add a line.
    ASSERT_EQ(desc.Layout().Lines().size(), 3u);
    // The block height is in pixels and the rectangle in canvas units, hence the division: 240
    // pixels at 2 per unit would take up 120 units.
    EXPECT_LE(desc.Layout().BlockHeight() / desc.LayoutSettings().PixelsPerUnit, box.height);
    EXPECT_GE(box.y, bar.y + bar.height);  // y up: the box starts above the bar's top
    EXPECT_LE(box.y + box.height, tip.y);  // and ends below the tip
    renderer.DrawFrame();
    EXPECT_TRUE(renderer.SavePng(ScreenshotDir() / "loading-window-three-lines.png"));
}

TEST_F(Windows, SortingOrdersAndVersionsFollowTheWindow) {
    // No window has been shown yet, so the check below also proves that setting the version brings
    // up the loading window by itself.
    LauncherMgr::RefreshVersion("1.2.3", "45");
    auto* window = LauncherMgr::GetActiveUI(UIDefine::UILoadUpdate);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->gameObject().GetComponent<Engine::Canvas>()->EffectiveSortingOrder(), 9999);
    EXPECT_EQ(window->transform().Find("AppId")->gameObject().GetComponent<Engine::Text>()->text(), "游戏版本号:1.2.3");
    LauncherMgr::Show(UIDefine::UIPolicy);
    // 30000 against the loading window's 9999 keeps the policy window sorted above it when both
    // are open.
    EXPECT_EQ(LauncherMgr::GetActiveUI(UIDefine::UIPolicy)->gameObject().GetComponent<Engine::Canvas>()->SortingOrder(),
              30000);
}

// Two calls without a loading window leave one warning, which names the first of them; the
// comparison with the whole list would fail if the second call added its own.
TEST_F(Windows, OperationsOnAMissingLoadingWindowWarnOnce) {
    Engine::Console::Capture capture;
    LauncherMgr::UpdateUIProgress(0.5f);
    LauncherMgr::UpdateUILabel("x");
    EXPECT_EQ(capture.Messages(Engine::LogType::Warning),
              std::vector<std::string>{"[LauncherMgr] Ignored UpdateUIProgress because UILoadUpdate is not active."});
    // A name that is not a known window is logged as an error and the call returns normally.
    LauncherMgr::Show("Nothing");
    EXPECT_TRUE(capture.Contains("not define ui:Nothing", Engine::LogType::Error));
}

}  // namespace LauncherWindowsTest
