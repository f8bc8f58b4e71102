#pragma once
// A UI text: its string, drawn in its rectangle with the monospace layout of
// TextLayout.h, and, when rich text is on (the default), the link tags of
// RichTextMarkup.h read into links that pointers can find.
//
// The layout is rebuilt whenever the string, the rich-text switch, the font
// size or the rectangle changes, so Layout() is always the current one.
//
// Serialized fields: "text", "richText", "fontSize", and Graphic's "rect" and
// "raycastTarget". Main thread only.
#include <string>

#include "Engine/Scene/Vector3.h"
#include "Engine/Ui/Camera.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/TextLayout.h"

namespace Engine {

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    bool SupportRichText() const { return _richText; }
    void SetSupportRichText(bool richText);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);

    const TextLayout& Layout() const { return _layout; }

    // The index in Layout().Links() of the link under a screen point (z is
    // ignored) as seen from `camera`, the camera of the text's canvas (none
    // for an overlay); -1 when no link is there.
    int FindLinkAt(const Vector3& screenPoint, const Camera* camera) const;

    void SerializeFields(FieldSerializer& fields) override;

protected:
    void OnRectChanged() override { Rebuild(); }

private:
    void Rebuild();

    std::string _text;
    bool _richText = true;
    float _fontSize = 14;
    TextLayout _layout;
};

}  // namespace Engine
