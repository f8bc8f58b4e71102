#pragma once
// An invisible UI target: it draws nothing but takes raycasts, so it catches
// touches over its area (keeping them from what lies below) without showing
// anything. Main thread only.
#include "Engine/Ui/MaskableGraphic.h"

class TzEmptyRaycast : public Engine::MaskableGraphic {
protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override { vh.Clear(); }
};
