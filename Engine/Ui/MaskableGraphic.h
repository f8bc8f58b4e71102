#pragma once
// A UI graphic that draws a mesh of its own: a derived class fills it in
// OnPopulateMesh, in local space (canvas units from the rectangle's pivot:
// its RectTransform's pivot, the bottom left without one). The renderer
// draws its triangles with the graphic's texture (none: the vertex colours
// alone), tinted by nothing further: the colours are the vertices'.
//
// The mesh is rebuilt when it is asked for after SetVerticesDirty (and the
// first time), so a graphic that changes every frame marks itself dirty and
// the next draw rebuilds it. The default mesh is the rectangle in the
// graphic's colour.
//
// Main thread only.
#include <memory>

#include "Engine/Assets/Material.h"
#include "Engine/Assets/Texture2D.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/VertexHelper.h"

namespace Engine {

class MaskableGraphic : public Graphic {
public:
    void SetVerticesDirty() { _verticesDirty = true; }
    bool VerticesDirty() const { return _verticesDirty; }
    // The current mesh, rebuilt first when dirty.
    const VertexHelper& Mesh();

    // Where local (0, 0) lies in canvas units.
    Vector2 PivotPoint() const;

    virtual std::shared_ptr<Texture2D> MainTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { _texture = std::move(texture); }
    // Properties read Name() / SetName(v); material() stays lower case: a member
    // named Material would hide that type in the class.
    const std::shared_ptr<Material>& material() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

protected:
    MaskableGraphic() = default;
    virtual void OnPopulateMesh(VertexHelper& vh);

private:
    VertexHelper _mesh;
    bool _verticesDirty = true;
    std::shared_ptr<Texture2D> _texture;
    std::shared_ptr<Material> _material;
};

}  // namespace Engine
