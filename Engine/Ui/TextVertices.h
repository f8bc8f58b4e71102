#pragma once
// The characters of a UI text as a mesh: one quad per visible character
// that is not white space, its box in the layout of TextLayout.h (where the
// renderer draws it), so that quad k of the mesh is the k-th such character. Each quad's vertices run
// top left, top right, bottom right, bottom left, in the text's local space
// (canvas units from its pivot, MaskableGraphic.h), in the text's colour.
//
// Main thread only.
#include <string_view>

#include "Engine/Ui/Text.h"
#include "Engine/Ui/VertexHelper.h"

namespace Engine {

// Appends the quads of `string` laid out as `text` would lay it out.
void PopulateTextVertices(const Text& text, std::string_view string, VertexHelper& vh);

// Whether a character takes no quad.
bool IsTextWhiteSpace(char32_t c);

}  // namespace Engine
