/*
 * Scrolls a list that shows many entries with a handful of reused items, and checks that each
 * visible entry has its own item at its own place. The fixture builds a scroll view with an empty
 * content and an inactive template. MakeList adds the list and records in its render callback
 * which entry an item was last given. The tests then move the content, directly or by a drag, step
 * a frame so the list can follow, and compare the record with the items' names and positions. They
 * also cover refused counts, sizes and line lengths, a grid and a screenshot.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/Image.h"
#include "Engine/Ui/ScrollRect.h"
#include "Engine/Ui/Text.h"
#include "UIExtensions/LoopScrollList.h"
#include "UiSceneFixture.h"

namespace LoopScrollListTest {

using Engine::Handle;
using Engine::RectTransform;
using Engine::Vector2;

class ScrollList : public UiTesting::UiScene {
protected:
    // A 300 x 500 view at the top left of the screen, and an inactive 300 x 100 template.
    void SetUp() override {
        UiScene::SetUp();
        view = AddRect("List", {300, 500}, {50, -50});
        auto background = view->AddComponent<Engine::Image>();
        background->SetColor({0.15f, 0.15f, 0.2f, 1});
        // The content starts without height: the list gives it one from the number of entries.
        auto content = AddRect("Content", {300, 0}, {0, 0}, {0, 1}, &view->transform());
        scroll = view->AddComponent<Engine::ScrollRect>();
        scroll->SetContent(content->GetComponent<RectTransform>());
        scroll->SetHorizontal(false);

        itemTemplate = AddRect("Item", {300, 100}, {0, 0}, {0.5f, 0.5f});
        auto tile =
            AddRect("Tile", {300, 92}, {0, 0}, {0, 1}, &itemTemplate->transform())->AddComponent<Engine::Image>();
        tile->SetColor({0.3f, 0.5f, 0.8f, 1});
        auto label = AddRect("Label", {280, 60}, {10, -20}, {0, 1}, &itemTemplate->transform());
        label->AddComponent<Engine::Text>()->SetFontSize(28);
        // The template is a pattern for the items and is not to be seen or clicked itself.
        itemTemplate->SetActive(false);
    }

    Handle<LoopScrollList> MakeList(int entries) {
        list = view->AddComponent<LoopScrollList>();
        list->rowSpace = 0;
        // Set before the template and the count, so that the first items are recorded as well.
        list->onItemRender = [this](int index, Engine::Transform& item) {
            ++renders;
            // Items are reused, so a new entry overwrites the one the item showed before. The map
            // therefore holds the present state and not a history.
            rendered[&item] = index;
            if (Engine::Transform* label = item.Find("Label"))
                label->gameObject().GetComponent<Engine::Text>()->SetText("Entry " + std::to_string(index));
        };
        list->SetItem(itemTemplate);
        list->SetChildCount(entries);
        Frame();
        return list;
    }

    // Every active item shows the entry its name gives, at that entry's place.
    void ExpectItemsShowTheirOwnIndex() const {
        std::set<int> shown;
        for (const Handle<RectTransform>& item : list->Items()) {
            if (!item->gameObject().ActiveSelf()) continue;
            const int index = std::stoi(item->gameObject().Name());
            // An active item that was never rendered has no record, and at() throws for it.
            EXPECT_EQ(rendered.at(&item->transform()), index);
            // Entries are 100 high with no space between them, and y falls down the list: entry 3
            // lies at -300.
            EXPECT_EQ(item->AnchoredPosition().y, -100.0f * static_cast<float>(index));
            shown.insert(index);
        }
        // The loop above finds wrong items, this one finds missing ones: each entry from the start
        // index up to, but without, the end index needs an item.
        for (int i = list->StartIndex(); i < list->EndIndex(); ++i) EXPECT_TRUE(shown.count(i)) << "entry " << i;
    }

    Handle<Engine::GameObject> view, itemTemplate;
    Handle<Engine::ScrollRect> scroll;
    Handle<LoopScrollList> list;
    std::map<const Engine::Transform*, int> rendered;
    int renders = 0;
};

TEST_F(ScrollList, KeepsSixItemsWhileScrollingAThousandEntries) {
    MakeList(1000);
    // Five entries of 100 fill the 500 high view, and a sixth is needed when the first is partly
    // scrolled out.
    ASSERT_EQ(list->TotalCount(), 6);
    EXPECT_EQ(scroll->Content()->SizeDelta().y, 100000.0f);
    // A step of 733 passes seven lines, more than the six items there are, so all of them get new
    // entries at once. The stops also fall at odd places within a line.
    for (float y = 0; y <= 100000 - 500; y += 733) {
        scroll->SetContentAnchoredPosition({0, y});
        Frame();
        ASSERT_EQ(list->Items().size(), 6u);
        EXPECT_EQ(list->ScrollLineIndex(), static_cast<int>(y / 100));
        ExpectItemsShowTheirOwnIndex();
    }
    list->BackBottom();
    EXPECT_EQ(list->EndIndex(), 1000);
    ExpectItemsShowTheirOwnIndex();
}

TEST_F(ScrollList, ScrollingLessThanALineRendersNothing) {
    MakeList(50);
    scroll->SetContentAnchoredPosition({0, 120});
    Frame();
    const int before = renders;
    scroll->SetContentAnchoredPosition({0, 199});
    Frame();
    EXPECT_EQ(renders, before);
    scroll->SetContentAnchoredPosition({0, 200});
    Frame();
    EXPECT_EQ(renders, before + 1);  // only the entry that came into view
}

TEST_F(ScrollList, CountsAndIndexesOutOfRangeAreHandled) {
    MakeList(20);
    // The count is one past the last index, 19, so nothing is removed.
    list->RemoveChild(list->ChildCount());
    EXPECT_EQ(list->ChildCount(), 20);
    list->AddChild(-1);
    EXPECT_EQ(list->ChildCount(), 20);
    // A count below zero ends up as zero, and the items stay in the list but are switched off.
    list->SetChildCount(-3);
    EXPECT_EQ(list->ChildCount(), 0);
    for (const Handle<RectTransform>& item : list->Items()) EXPECT_FALSE(item->gameObject().ActiveSelf());
}

TEST_F(ScrollList, ATemplateSetBeforeInitialisationIsPivotedTopLeft) {
    // On an inactive object the list is not initialised when it is added, so the template arrives
    // first. Activating the view then starts it.
    view->SetActive(false);
    list = view->AddComponent<LoopScrollList>();
    list->SetItem(itemTemplate);
    view->SetActive(true);
    EXPECT_EQ(itemTemplate->GetComponent<RectTransform>()->Pivot(), (Vector2{0, 1}));
    EXPECT_EQ(list->ItemSize(), (Vector2{300, 100}));
}

TEST_F(ScrollList, RefusesLinesBelowOneEntryAndItemsWithoutSize) {
    // Capturing has to begin before the calls that are expected to log an error.
    Engine::Console::Capture console;
    MakeList(10);
    list->SetMaxPerLine(0);
    EXPECT_EQ(list->MaxPerLine(), 1);
    EXPECT_TRUE(console.Contains("entries per line refused", Engine::LogType::Error));

    itemTemplate->GetComponent<RectTransform>()->SetSizeDelta({300, 0});
    list->SetItem(itemTemplate);
    EXPECT_TRUE(console.Contains("has no size along the list", Engine::LogType::Error));
    scroll->SetContentAnchoredPosition({0, 50});
    Frame();  // the scroll callback divides by nothing
    EXPECT_EQ(list->GetCurLineIndex(), 0);
}

TEST_F(ScrollList, ATwoColumnGridPlacesEntriesRowByRow) {
    itemTemplate->GetComponent<RectTransform>()->SetSizeDelta({140, 100});
    list = view->AddComponent<LoopScrollList>();
    list->columuSpace = 20;
    list->SetMaxPerLine(2);
    list->onItemRender = [this](int index, Engine::Transform& item) { rendered[&item] = index; };
    list->SetItem(itemTemplate);
    // Seven entries in lines of two need four rows, the last one half full, which makes a content
    // height of 400.
    list->SetChildCount(7);
    Frame();
    EXPECT_EQ(scroll->Content()->SizeDelta().y, 400.0f);
    for (const Handle<RectTransform>& item : list->Items()) {
        if (item->gameObject().Name() != "5") continue;
        // Entry 5 is in row 5 / 2 = 2 and column 5 % 2 = 1. Its x is one width and one space, 140
        // + 20, and its y is two rows down.
        EXPECT_EQ(item->AnchoredPosition(), (Vector2{160, -200}));
    }
}

TEST_F(ScrollList, DraggingThePointerScrollsTheList) {
    // The pushed pointer actions need an event system to carry them to the scroll view.
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    MakeList(100);
    using Kind = Engine::PointerAction::Kind;
    // The view spans screen y 50..550 (from the bottom); drag 350 pixels upwards.
    Engine::PointerInput::Push({Kind::Down, {200, 100}});
    Frame();
    // Seven moves of 50 take the pointer from y 100 to 450. A frame after each one makes it a drag
    // over time, which gives the content a speed to glide on with after the release.
    for (int step = 1; step <= 7; ++step) {
        Engine::PointerInput::Push({Kind::Move, {200, 100.0f + 50 * static_cast<float>(step)}});
        Frame();
    }
    Engine::PointerInput::Push({Kind::Up, {200, 450}});
    Frame();
    EXPECT_GE(scroll->Content()->AnchoredPosition().y, 350.0f);
    // 350 units are three and a half lines of 100.
    EXPECT_GE(list->ScrollLineIndex(), 3);
    ExpectItemsShowTheirOwnIndex();
    const float afterRelease = scroll->Content()->AnchoredPosition().y;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(scroll->Content()->AnchoredPosition().y, afterRelease);  // the glide goes on after the release
    ExpectItemsShowTheirOwnIndex();
}

TEST_F(ScrollList, ScreenshotOfAScrolledList) {
    MakeList(1000);
    scroll->SetContentAnchoredPosition({0, 25050});
    Frame();
    Engine::FrameRenderer& frame = Renderer();
    frame.DrawFrame();
    EXPECT_TRUE(frame.SavePng(ScreenshotPath("loop-scroll-list.png")));
    // Entry 250 starts 50 units above the view's top, so its tile covers the view's first 50 rows.
    const Engine::FrameRenderer::Pixel tile = frame.ReadPixel(60, 60);
    // The point is ten pixels in from the view's left and top edges. The tile's blue of 0.8 is
    // about 204 there and the background's 0.2 about 51, so 150 tells them apart.
    EXPECT_GT(tile.b, 150);
}

}  // namespace LoopScrollListTest
