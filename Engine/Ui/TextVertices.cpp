/*
 * Builds a text's mesh in one go, from layout to quads, and stores nothing itself. Boxes come from
 * the layout in canvas space and are moved to be relative to the pivot.
 */
#include "Engine/Ui/TextVertices.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/RichTextMarkup.h"

namespace Engine {

bool IsTextWhiteSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

void PopulateTextVertices(const Text& text, std::string_view string, VertexHelper& vh) {
    const ScreenRect rect = text.Rect();
    const TextLayout layout = TextLayout::Build(string, text.LayoutSettings(), rect);
    // The layout does not give out its characters, so the string is parsed again; the rich text
    // flag must agree with the layout's, or the indexes would drift apart.
    const Detail::RichTextMarkup markup = Detail::ParseRichText(string, text.SupportRichText());
    Vector2 pivot{0, 0};
    if (Handle<RectTransform> own = text.gameObject().GetComponent<RectTransform>()) pivot = own->Pivot();
    // A rectangle at x 100, 200 wide, with a pivot of 0.5 has its origin at 200, so a box at 150
    // gets a left of -50. Without a RectTransform the origin is the bottom left corner.
    const float originX = rect.x + rect.width * pivot.x, originY = rect.y + rect.height * pivot.y;
    const Color c = text.color();
    for (int index = 0; index < layout.CharacterCount(); ++index) {
        if (IsTextWhiteSpace(markup.Characters[static_cast<size_t>(index)])) continue;
        const ScreenRect box = layout.CharacterBox(index);
        const float left = box.x - originX, right = left + box.width;
        const float bottom = box.y - originY, top = bottom + box.height;
        vh.AddUIVertexQuad({UIVertex{{left, top, 0}, c, {0, 1}}, UIVertex{{right, top, 0}, c, {1, 1}},
                            UIVertex{{right, bottom, 0}, c, {1, 0}}, UIVertex{{left, bottom, 0}, c, {0, 0}}});
    }
}

}  // namespace Engine
