/*
 * Appends to and edits the vertex and index lists of a mesh under construction.
 */
#include "Engine/Ui/VertexHelper.h"

#include <cstddef>

namespace Engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
    _indices.push_back(a);
    _indices.push_back(b);
    _indices.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Read before the corners are added, since triangles index the whole mesh: with 4 vertices
    // present, the quad becomes 4 5 6 and 6 7 4.
    const int first = CurrentVertCount();
    for (const UIVertex& vertex : quad) _vertices.push_back(vertex);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
    if (index >= 0 && index < CurrentVertCount()) vertex = _vertices[static_cast<std::size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
    if (index >= 0 && index < CurrentVertCount()) _vertices[static_cast<std::size_t>(index)] = vertex;
}

}  // namespace Engine
