/*
 * Adds the canvas's sorting order to each renderer's own. Awake must run before Refresh, because
 * it collects the renderers and their starting orders; Update then calls Refresh when the canvas's
 * order differs from the one last applied.
 */
#include "UIExtensions/ParticalOrderInLayer.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

ENGINE_REGISTER_COMPONENT(ParticalOrderInLayer, Engine::Behaviour);

namespace {

void CollectRenderers(const Engine::Transform& at, std::vector<Engine::Handle<Engine::Renderer>>& out) {
    for (const Engine::Handle<Engine::Renderer>& renderer : at.gameObject().GetComponents<Engine::Renderer>())
        out.push_back(renderer);
    for (const Engine::Transform* child : at.Children()) CollectRenderers(*child, out);
}

}  // namespace

void ParticalOrderInLayer::Awake() {
    renders.clear();
    RenderSortingOrderDic.clear();
    CollectRenderers(transform(), renders);
    // Starting orders are read once, so refreshes do not add up: a renderer at 2 goes to 12 under
    // canvas order 10, then to 22 under 20.
    for (const Engine::Handle<Engine::Renderer>& renderer : renders)
        RenderSortingOrderDic[&*renderer] = renderer->SortingOrder();
}

void ParticalOrderInLayer::Update() {
    if (parentCanvas && parentCanvas->SortingOrder() != parentOrder) Refresh();
}

void ParticalOrderInLayer::Refresh() {
    Engine::Canvas* canvas = Engine::Canvas::Of(gameObject());
    parentCanvas = Engine::Handle<Engine::Canvas>(canvas);
    if (!canvas) return;
    parentOrder = canvas->SortingOrder();
    for (const Engine::Handle<Engine::Renderer>& renderer : renders) {
        // A renderer may have been destroyed since Awake.
        if (!renderer) continue;
        renderer->SetSortingOrder(parentOrder + RenderSortingOrderDic[&*renderer]);
    }
}
