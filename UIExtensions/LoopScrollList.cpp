/*
 * Lays out a long list with a small pool of item objects. ReBuild works out where the first entry
 * goes and how many lines the view needs, then SetChildCount fills the pool and sizes the content,
 * and UpdateRectItem matches pool items to the entries in range. Scrolling comes in through
 * OnValueChanged, which asks GetCurLineIndex for the first line and passes it on only when it has
 * changed. An item's name and place are set together, because later passes trust the name to tell
 * where the item lies. Init has to find the content before ReBuild does anything.
 */
#include "UIExtensions/LoopScrollList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Objects.h"

using Engine::Handle;
using Engine::RectTransform;
using Engine::Vector2;

ENGINE_REGISTER_COMPONENT(LoopScrollList, Engine::Behaviour);

namespace {
const Vector2 TopLeft{0, 1};
}  // namespace

// _inited is set only at the end, so a call that finds no content leaves the list uninitialised
// and a later call tries again.
void LoopScrollList::Init() {
    if (_inited) return;
    // SerializeFields writes maxPerLine without the check in SetMaxPerLine, and the line
    // arithmetic divides by it.
    if (maxPerLine < 1) maxPerLine = 1;
    items.clear();
    contains.clear();
    outOfContains.clear();
    scrollRect = gameObject().GetComponent<Engine::ScrollRect>();
    content = scrollRect ? scrollRect->Content() : nullptr;
    if (!content) {
        Engine::Console::Error("LoopScrollList: the scroll view '" + gameObject().Name() +
                               "' has no content; check it and try again.");
        return;
    }
    const Engine::ScreenRect view = scrollRect->ViewRect();
    viewPort = {view.width, view.height};
    // With anchors and pivot at the top left, the content's anchored position is the scroll offset
    // itself: y grows as a vertical list scrolls down, x falls below zero as a horizontal one
    // scrolls right.
    content->SetAnchorMin(TopLeft);
    content->SetAnchorMax(TopLeft);
    content->SetPivot(TopLeft);
    _inited = true;
}

void LoopScrollList::SetMaxPerLine(int value) {
    if (value < 1) {
        Engine::Console::Error("LoopScrollList: " + std::to_string(value) +
                               " entries per line refused; a line holds at least one.");
        return;
    }
    maxPerLine = value;
    ReBuild();
}

void LoopScrollList::SetItem(Handle<Engine::GameObject> itemTemplate) {
    if (!itemTemplate) return;
    item = itemTemplate;
    if (Handle<RectTransform> rect = item->GetComponent<RectTransform>()) {
        rect->SetPivot(TopLeft);
        itemSize = rect->SizeDelta();
    }
    ReBuild();
}

void LoopScrollList::SetViewPort(Vector2 size) {
    const float dx = size.x - viewPort.x, dy = size.y - viewPort.y;
    // Compares squared lengths, so a change below about 0.00001 units does not cost a rebuild.
    if (dx * dx + dy * dy < 9.99999944e-11f) return;
    viewPort = size;
    ReBuild();
}

// Only the size along the scroll axis is a divisor in ReBuild, so it must be above zero, while a
// size of zero across is accepted. The isfinite tests also catch NaN, which passes both
// comparisons.
bool LoopScrollList::CanLayOut() const {
    const bool vertical = arrangement == Arrangement::Vertical;
    const float along = vertical ? itemSize.y : itemSize.x;
    const float across = vertical ? itemSize.x : itemSize.y;
    if (along <= 0 || across < 0 || !std::isfinite(along) || !std::isfinite(across)) {
        Engine::Console::Error("LoopScrollList: the item template of '" + gameObject().Name() +
                               "' has no size along the list; nothing is laid out.");
        return false;
    }
    return maxPerLine >= 1;
}

// Start position and line count must be set before SetChildCount, which places items by the one
// and sizes the pool by the other. Without a scroll rect, content, template or usable item size
// the previous layout stays as it is.
void LoopScrollList::ReBuild() {
    if (!scrollRect || !content || !item || !CanLayOut()) return;
    items.clear();
    for (Engine::Transform* child : content->transform().Children())
        if (child->gameObject().ActiveSelf()) child->gameObject().SetActive(false);

    const Engine::ScreenRect view = scrollRect->ViewRect();
    const float W = view.width, H = view.height;
    const float w = itemSize.x, h = itemSize.y;
    const auto n = static_cast<float>(maxPerLine);
    if (arrangement == Arrangement::Vertical) {
        float x = marginLeft;
        // Centres the whole block of columns: with a view 400 wide and three items of 100 spaced
        // by 10, x is 200 - 320 / 2 = 40, leaving 40 on both sides.
        if (horizontalAlign == HorizontalAlign::Middle)
            x = W * 0.5f - (w * n + columuSpace * (n - 1)) * 0.5f;
        else if (horizontalAlign == HorizontalAlign::Right)
            x = W - marginRight - w * n - columuSpace * (n - 1);
        startPos = {x, -marginTop};
        // The extra line covers the moment when the first and last lines are both partly visible:
        // a view of 500 with items of 120 gives ceil(4.17) + 1 = 6 lines.
        totalCount = static_cast<int>(std::ceil(H / h)) + 1;
    } else {
        float y = -marginTop;
        if (verticalAlign == VerticalAlign::Middle)
            y = -(H * 0.5f - (h * n + rowSpace * (n - 1)) * 0.5f);
        else if (verticalAlign == VerticalAlign::Bottom)
            y = -(H - marginBottom - h * n - rowSpace * (n - 1));
        startPos = {marginLeft, y};
        totalCount = static_cast<int>(std::ceil(W / w)) + 1;
    }
    SetChildCount(childCount, false);
    BackTop();
    // Every rebuild adds a listener, so the old one must go first or a scroll would be handled
    // several times. This also drops listeners that other code put on the same event.
    scrollRect->OnValueChanged().RemoveAllListeners();
    scrollRect->OnValueChanged().AddListener([this](Vector2 position) { OnValueChanged(position); });
}

// Every visible entry renders again whatever forceRender says.
void LoopScrollList::SetChildCount(int value, bool /*forceRender*/) {
    childCount = std::max(value, 0);
    // Before the first successful ReBuild there is no line count to size the pool by; the entry
    // count is kept and ReBuild applies it.
    if (totalCount <= 0) return;
    const int n = maxPerLine;
    // The pool grows up to the visible range and is not cut when the count falls; UpdateRectItem
    // hides the surplus. With 6 lines of 3 and 100 entries it stops at 18 items.
    const int wanted = std::min(value, totalCount * n);
    for (int i = static_cast<int>(items.size()); i < wanted; ++i) {
        CreateItem(i);
        RectTransform& rect = *items.back();
        rect.SetAnchorMin(TopLeft);
        rect.SetAnchorMax(TopLeft);
        rect.SetPivot(TopLeft);
        Place(rect, i);
    }
    if (content) {
        // Rounds up, so a part-filled line counts: 10 entries at 3 per line give (10 + 2) / 3 = 4
        // lines.
        const int lines = (childCount + n - 1) / n;
        const float w = itemSize.x, h = itemSize.y;
        const auto fn = static_cast<float>(n), fl = static_cast<float>(lines);
        Vector2 position = content->AnchoredPosition();
        if (arrangement == Arrangement::Vertical) {
            const float width = std::max(viewPort.x, marginLeft + marginRight + w * fn + columuSpace * (fn - 1));
            const float height = marginTop + marginBottom + h * fl + rowSpace * (fl - 1);
            content->SetSizeDelta({width, height});
            // Keeps a shortened list from staying scrolled past its end: content 1000 high in a
            // view of 400 allows y up to 600. The horizontal branch mirrors this with x no lower
            // than -600.
            if (height > viewPort.y && position.y > height - viewPort.y) position.y = height - viewPort.y;
        } else {
            const float width = marginLeft + marginRight + w * fl + columuSpace * (fl - 1);
            const float height = std::max(viewPort.y, marginTop + marginBottom + h * fn + rowSpace * (fn - 1));
            content->SetSizeDelta({width, height});
            if (width > viewPort.x && position.x < viewPort.x - width) position.x = viewPort.x - width;
        }
        content->SetAnchoredPosition(position);
    }
    UpdateRectItem(GetCurLineIndex(), true);
}

// Expects index to equal items.size(), as the loop in SetChildCount ensures. A content child
// already at that position is re-used with its own size and without OnItemCreate; only a newly
// made item gets itemSize and the callback.
void LoopScrollList::CreateItem(int index) {
    Engine::Transform& parent = content->transform();
    Handle<RectTransform> rect;
    if (index < parent.ChildCount()) {
        rect = parent.GetChild(index).gameObject().GetComponent<RectTransform>();
    }
    if (!rect) {
        Handle<Engine::GameObject> made = Engine::Instantiate(item, &parent);
        made->transform().SetLocalRotation(Engine::Quaternion::Identity());
        made->transform().SetLocalScale(Engine::Vector3::One());
        rect = made->GetComponent<RectTransform>();
        if (!rect) rect = made->AddComponent<RectTransform>();
        rect->SetSizeDelta(itemSize);
        if (OnItemCreate) OnItemCreate(*rect);
    }
    rect->gameObject().SetName(std::to_string(index));
    items.push_back(rect);
}

// Lines run along the scroll axis, so the quotient is the row in a vertical list and the column in
// a horizontal one. At 3 per line, index 7 is row 2, column 1 when vertical, and column 2, row 1
// when horizontal. Rows go down, hence the minus on y.
void LoopScrollList::Place(RectTransform& rect, int index) const {
    const int n = maxPerLine;
    const int r = index / n, c = index % n;
    const bool vertical = arrangement == Arrangement::Vertical;
    const auto column = static_cast<float>(vertical ? c : r), row = static_cast<float>(vertical ? r : c);
    rect.SetAnchoredPosition(
        {startPos.x + column * (itemSize.x + columuSpace), startPos.y - row * (itemSize.y + rowSpace)});
}

int LoopScrollList::IndexOf(const RectTransform& rect) {
    const std::string& name = rect.gameObject().Name();
    int index = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name must be a number: from_chars would accept the 3 in "3 (Clone)", but the end
    // check rejects it. Empty and overflowing names give -1 too.
    return error == std::errc() && end == name.data() + name.size() ? index : -1;
}

void LoopScrollList::UpdateRectItem(int line, bool forceRender) {
    if (line < 0) return;
    const int n = maxPerLine;
    startIndex = line * n;
    endIndex = std::min(n * (line + totalCount), childCount);
    contains.assign(static_cast<size_t>(std::max(endIndex - startIndex, 0)), -1);
    outOfContains.clear();
    for (int p = 0; p < static_cast<int>(items.size()); ++p) {
        RectTransform* rect = items[static_cast<size_t>(p)].Get();
        if (!rect) continue;
        Engine::GameObject& object = rect->gameObject();
        const int index = IndexOf(*rect);
        // The last test settles duplicates: a new item can get the name of an entry that a
        // recycled item already shows. The first one found keeps the entry and the other becomes
        // free.
        const bool shown =
            index >= startIndex && index < endIndex && contains[static_cast<size_t>(index - startIndex)] < 0;
        if (shown != object.ActiveSelf()) object.SetActive(shown);
        if (shown)
            contains[static_cast<size_t>(index - startIndex)] = p;
        else
            outOfContains.push_back(p);
    }
    size_t free = 0;
    for (int i = startIndex; i < endIndex; ++i) {
        const int shownBy = contains[static_cast<size_t>(i - startIndex)];
        if (shownBy >= 0) {
            // An item that stays on its entry is rendered again only when forced, which keeps
            // plain scrolling cheap.
            if (forceRender && onItemRender) onItemRender(i, items[static_cast<size_t>(shownBy)]->transform());
            continue;
        }
        // Destroyed items are in neither list, so the free ones can run out; the remaining entries
        // then go without an item.
        if (free == outOfContains.size()) break;
        RectTransform& rect = *items[static_cast<size_t>(outOfContains[free++])];
        rect.gameObject().SetActive(true);
        Place(rect, i);
        rect.gameObject().SetName(std::to_string(i));
        if (onItemRender) onItemRender(i, rect.transform());
    }
    scrollLineIndex = line;
}

void LoopScrollList::BackTop() {
    if (content) content->SetAnchoredPosition({0, 0});
    UpdateRectItem(0, true);
}

void LoopScrollList::BackBottom() {
    if (!content) return;
    const Vector2 size = content->SizeDelta();
    if (arrangement == Arrangement::Vertical)
        content->SetAnchoredPosition({0, size.y - viewPort.y});
    else
        content->SetAnchoredPosition({viewPort.x - size.x, 0});
    const int lines = (childCount + maxPerLine - 1) / maxPerLine;
    UpdateRectItem(lines + 1 - totalCount, true);
}

// The index is only checked for being negative. What changes is the count, and the visible entries
// are then rendered again from the game's data.
void LoopScrollList::AddChild(int index) {
    if (index < 0) return;
    SetChildCount(childCount + 1);
}

void LoopScrollList::RemoveChild(int index) {
    if (index < 0 || index >= childCount) return;
    SetChildCount(childCount - 1);
}

void LoopScrollList::RefreshViewItem() { UpdateRectItem(scrollLineIndex, true); }

// SetChildCount makes the content at least as wide as the view in a vertical list, so equal widths
// mean no scrolling; the 0.01 absorbs rounding.
bool LoopScrollList::HScrollingNeeded() const { return content && content->SizeDelta().x > viewPort.x + 0.01f; }

bool LoopScrollList::VScrollingNeeded() const { return content && content->SizeDelta().y > viewPort.y + 0.01f; }

int LoopScrollList::GetCurLineIndex() const {
    if (!content) return 0;
    if (arrangement == Arrangement::Vertical) {
        const float step = itemSize.y + rowSpace;
        if (step <= 0) return 0;
        const float y = content->AnchoredPosition().y;
        const float p = y > -0.1f ? y : -0.1f - marginTop;
        return static_cast<int>(std::floor(std::fabs(p) / step));
    }
    if (arrangement == Arrangement::Horizontal) {
        const float step = itemSize.x + columuSpace;
        if (step <= 0) return 0;
        const float x = content->AnchoredPosition().x;
        const float p = x < 0.1f ? x : 0.1f - marginLeft;
        return static_cast<int>(std::floor(std::fabs(p) / step));
    }
    return 0;
}

void LoopScrollList::OnValueChanged(Vector2) {
    const int line = GetCurLineIndex();
    // Movement within one line needs no work, since the items travel with the content.
    if (line != scrollLineIndex) UpdateRectItem(line, false);
}

void LoopScrollList::SerializeFields(Engine::FieldSerializer& fields) {
    fields.Field("arrangement", arrangement);
    fields.Field("rowSpace", rowSpace);
    fields.Field("columuSpace", columuSpace);
    fields.Field("horizontalAlign", horizontalAlign);
    fields.Field("verticalAlign", verticalAlign);
    fields.Field("marginTop", marginTop);
    fields.Field("marginBottom", marginBottom);
    fields.Field("marginLeft", marginLeft);
    fields.Field("marginRight", marginRight);
    fields.Field("maxPerLine", maxPerLine);
}
