#pragma once
// A recycling list or grid on a scroll view: it keeps only the item objects
// that fit in the view plus one line (totalCount lines of maxPerLine
// items) whatever the entry count, and as the view scrolls moves the items
// that left the visible range to the entries that entered it, renders them
// again through onItemRender and renames each to its data index (the list
// reads the names back to know what an item shows).
//
// It sits on the object of the scroll rect and lays its items out in the
// scroll rect's content from the top left: Vertical lines are rows stacked
// downwards, Horizontal lines columns placed rightwards. The game fills it
// by setting the template (SetItem), the entry count (ChildCount) and the
// render callback. Items are never destroyed: a rebuild deactivates the
// content's children and re-uses them by position.
//
// A template, entries per line below 1, or an item size of zero along the
// axis the list scrolls are refused with an error on the console rather
// than laid out by dividing by zero.
//
// Serialized fields: "arrangement", "rowSpace", "columuSpace" (spelled so),
// "horizontalAlign", "verticalAlign", "marginTop", "marginBottom",
// "marginLeft", "marginRight", "maxPerLine". Main thread only.
#include <functional>
#include <vector>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/ScrollRect.h"

class LoopScrollList : public Engine::Behaviour {
public:
    enum class Arrangement { Horizontal = 0, Vertical = 1 };
    enum class HorizontalAlign { Left = 0, Middle = 1, Right = 2 };
    enum class VerticalAlign { Top = 0, Middle = 1, Bottom = 2 };
    using OnItemRender = std::function<void(int index, Engine::Transform& item)>;

    // Settings.
    OnItemRender onItemRender;
    std::function<void(Engine::RectTransform& item)> OnItemCreate;
    Arrangement arrangement = Arrangement::Vertical;
    float rowSpace = 0, columuSpace = 0;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    float marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;

    int MaxPerLine() const { return maxPerLine; }
    void SetMaxPerLine(int value);
    Engine::Handle<Engine::GameObject> Child() const { return item; }
    void SetItem(Engine::Handle<Engine::GameObject> itemTemplate);
    int ChildCount() const { return childCount; }
    void SetChildCount(int value) { SetChildCount(value, false); }
    void SetChildCount(int value, bool forceRender);
    Engine::Vector2 ViewPort() const { return viewPort; }
    void SetViewPort(Engine::Vector2 size);

    void ReBuild();
    void BackTop();
    void BackBottom();
    void AddChild(int index);
    void RemoveChild(int index);
    void RefreshViewItem();
    bool HScrollingNeeded() const;
    bool VScrollingNeeded() const;
    void SetArrangement(Arrangement a) { arrangement = a; }
    void SetHorizontal(HorizontalAlign h) { horizontalAlign = h; }
    void SetVerticle(VerticalAlign v) { verticalAlign = v; }

    // The state, for whoever inspects the list.
    const std::vector<Engine::Handle<Engine::RectTransform>>& Items() const { return items; }
    int ScrollLineIndex() const { return scrollLineIndex; }
    int TotalCount() const { return totalCount; }
    int StartIndex() const { return startIndex; }
    int EndIndex() const { return endIndex; }
    Engine::Vector2 StartPos() const { return startPos; }
    Engine::Vector2 ItemSize() const { return itemSize; }
    int GetCurLineIndex() const;

    void Awake() override { Init(); }
    void Start() override { ReBuild(); }
    void SerializeFields(Engine::FieldSerializer& fields) override;

private:
    void Init();
    void CreateItem(int index);
    void UpdateRectItem(int line, bool forceRender);
    void Place(Engine::RectTransform& rect, int index) const;
    void OnValueChanged(Engine::Vector2 position);
    // The data index an item's name gives; -1 when it is not a number.
    static int IndexOf(const Engine::RectTransform& rect);
    // Whether the layout can be computed; logs why not.
    bool CanLayOut() const;

    Engine::Handle<Engine::GameObject> item;
    Engine::Handle<Engine::ScrollRect> scrollRect;
    Engine::Handle<Engine::RectTransform> content;
    Engine::Vector2 viewPort, itemSize;
    std::vector<Engine::Handle<Engine::RectTransform>> items;
    // Position in `items` of the item showing data index startIndex + k, or -1.
    std::vector<int> contains;
    std::vector<int> outOfContains;
    int childCount = 0;
    int scrollLineIndex = 0;
    int totalCount = 0;
    Engine::Vector2 startPos;
    int startIndex = 0, endIndex = 0;
    int maxPerLine = 1;
    bool _inited = false;
};
