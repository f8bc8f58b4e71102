#pragma once
// What every scene renderer shares: its sorting order, which places it among
// the renderers and canvases drawn over and under one another (higher draws
// later, over lower).
//
// Main thread only.
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class Renderer : public Behaviour {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    void SerializeFields(FieldSerializer& fields) override;

protected:
    Renderer() = default;

private:
    int _sortingOrder = 0;
};

}  // namespace Engine
