#pragma once
// A UI text: its string, drawn by the renderer in its rectangle at its font
// size, colour, style and alignment, wrapped at the right edge unless its
// horizontal overflow is on. With rich text on (the default) the tags of
// RichTextMarkup.h colour, size and embolden parts of it, and its link tags
// become links that pointers can find through the layout of TextLayout.h,
// the same the renderer draws the text from.
//
// Layout() is rebuilt on demand whenever the string, the rectangle, a
// setting of LayoutSettings() or the installed text measure changed, so it
// is always the current one.
//
// Serialized fields: "text", "richText", "fontSize", "fontStyle" (0 normal,
// 1 bold), "alignment" (TextAnchor), "horizontalOverflow" (0 wrap,
// 1 overflow), and Graphic's. Main thread only.
#include <string>

#include "Engine/Scene/Vector3.h"
#include "Engine/Ui/Camera.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/TextLayout.h"

namespace Engine {

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal = 0, Bold = 1 };

class Text : public Graphic {
public:
    Text() = default;

    // Properties read Name() / SetName(v); text() and fontStyle() stay lower case:
    // a member may not be named Text in Text, and one named FontStyle would hide that type.
    const std::string& text() const { return _text; }
    void SetText(std::string text);
    bool SupportRichText() const { return _richText; }
    void SetSupportRichText(bool richText);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    FontStyle fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style) { _fontStyle = style; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    // True: lines run past the right edge instead of wrapping.
    bool HorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(bool overflow) { _horizontalOverflow = overflow; }

    // The string the renderer draws: text() here; a derived text may draw
    // what it makes of it.
    virtual const std::string& DisplayText() const { return _text; }

    // How the text is laid out (and drawn): its fields, and the scale of
    // its canvas.
    TextLayoutSettings LayoutSettings() const;
    const TextLayout& Layout() const;

    // The index in Layout().Links() of the link under a screen point (z is
    // ignored) as seen from `camera`, the camera of the text's canvas (none
    // for an overlay); -1 when no link is there.
    int FindLinkAt(const Vector3& screenPoint, const Camera* camera) const;

    void SerializeFields(FieldSerializer& fields) override;

private:
    std::string _text;
    bool _richText = true;
    float _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _horizontalOverflow = false;
    mutable TextLayout _layout;
    mutable ScreenRect _layoutRect;
    mutable TextLayoutSettings _layoutSettings;
    mutable unsigned _layoutMeasure = 0;  // TextMeasure::Generation() it was measured with
    mutable bool _layoutDirty = true;
};

}  // namespace Engine
