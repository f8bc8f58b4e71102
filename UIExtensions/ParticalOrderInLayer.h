#pragma once
// Keeps the particles and meshes under a window above or below the window's
// other parts as the window's canvas moves in the sorting order: each
// renderer at or below this object (inactive ones included) draws at the
// nearest canvas's sorting order plus the order it had when this component
// was created. The orders are set again when the component is enabled and
// in the frame after the canvas's order changed. Main thread only.
#include <map>
#include <vector>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Renderer.h"
#include "Engine/Ui/Canvas.h"

class ParticalOrderInLayer : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Canvas> parentCanvas;
    int parentOrder = 0;
    std::vector<Engine::Handle<Engine::Renderer>> renders;
    std::map<const Engine::Renderer*, int> RenderSortingOrderDic;

    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    void Refresh();
};
