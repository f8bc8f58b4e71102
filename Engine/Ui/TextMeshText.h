#pragma once
// A text drawn as a mesh of its characters, whose vertices code may move
// (bend a line along a curve, shake a word): after ForceMeshUpdate the text
// info holds, per character, where its quad's four vertices lie in the
// mesh and its baseline; code changes the vertices in textInfo().vertices
// and hands them back with UpdateVertexData.
//
// Characters sit in their boxes of TextLayout.h (white space included,
// without a quad; a line break takes none). A quad's vertices run bottom
// left, top left, top right, bottom right; the baseline is its line's (a
// fifth of the line height above the box's bottom in monospace cells). havePropertiesChanged turns true when the
// string, font size or colour change and false at the next ForceMeshUpdate.
// The renderer draws each quad in the text's colour.
//
// Serialized fields: "text", "fontSize", and Graphic's. Main thread only.
#include <string>
#include <vector>

#include "Engine/Scene/Vector3.h"
#include "Engine/Ui/MaskableGraphic.h"

namespace Engine {

struct TextCharacterInfo {
    char32_t character = 0;
    bool isVisible = false;
    int vertexIndex = 0;  // of its bottom-left vertex
    float baseLine = 0;
    Vector3 bottomLeft, topRight;
};

struct TextInfo {
    int characterCount = 0;
    std::vector<TextCharacterInfo> characterInfo;
    std::vector<Vector3> vertices;  // four per visible character
};

struct TextBounds {
    Vector3 center, extents;
};

class TextMeshText : public MaskableGraphic {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    void SetTextColor(const Color& color);

    bool HavePropertiesChanged() const { return _havePropertiesChanged; }
    // Lays the text out again into textInfo(), dropping moved vertices.
    void ForceMeshUpdate();
    // Properties read Name() / SetName(v); textInfo() stays lower case: a member
    // named TextInfo would hide that type in the class.
    TextInfo& textInfo() { return _info; }
    // The box around the current vertices (zero without any).
    TextBounds Bounds() const;
    // The vertices of textInfo() become the mesh drawn.
    void UpdateVertexData() { SetVerticesDirty(); }

    void SerializeFields(FieldSerializer& fields) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string _text;
    float _fontSize = 36;
    bool _havePropertiesChanged = true;
    TextInfo _info;
};

}  // namespace Engine
