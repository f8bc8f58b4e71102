#pragma once
// Collects the mesh of a UI graphic while it is (re)built: vertices and the
// triangles over them. Clear keeps the storage, so a graphic rebuilt every
// frame stops allocating once its buffers have grown to its mesh.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Ui/UIVertex.h"

namespace Engine {

class VertexHelper {
public:
    void Clear() {
        _vertices.clear();
        _indices.clear();
    }
    int CurrentVertCount() const { return static_cast<int>(_vertices.size()); }
    int CurrentIndexCount() const { return static_cast<int>(_indices.size()); }

    void AddVert(const UIVertex& vertex) { _vertices.push_back(vertex); }
    void AddVert(Vector3 position, Color color, Vector2 uv0) { _vertices.push_back({position, color, uv0}); }
    // Indexes of vertices added before; out-of-range ones are dropped when drawn.
    void AddTriangle(int a, int b, int c);
    // Four corners in order round the quad; two triangles (0 1 2, 2 3 0).
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);

    // Reads or replaces a vertex already added; an index out of range does nothing.
    void PopulateUIVertex(UIVertex& vertex, int index) const;
    void SetUIVertex(const UIVertex& vertex, int index);

    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    const std::vector<std::int32_t>& Indices() const { return _indices; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<std::int32_t> _indices;
};

}  // namespace Engine
