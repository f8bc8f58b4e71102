/*
 * Collects every graphic that passes the tests of RaycastTopmost, along with its canvas's sorting
 * order, then arranges the hits from front to back, so the first result is the one RaycastTopmost
 * would give. The two sets of tests must stay alike for that to hold.
 */
#include <algorithm>

#include "Engine/Scene/SceneRuntime.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/EventSystem.h"
#include "Engine/Ui/GraphicRaycaster.h"

namespace Engine {

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    struct Hit {
        int Order;
        RaycastResult Result;
    };
    std::vector<Hit> hits;
    Detail::SceneRuntime::FindActiveComponent([&](Component& c) {
        auto* graphic = dynamic_cast<Graphic*>(&c);
        if (!graphic || !graphic->RaycastTarget() || !graphic->IsActiveAndEnabled()) return false;
        Canvas* canvas = graphic->GetCanvas();
        if (!canvas || !canvas->IsActiveAndEnabled() || !GraphicRaycaster::Reaches(*canvas)) return false;
        std::optional<Vector2> point = canvas->ScreenToCanvas(screenPoint);
        if (!point || !graphic->Contains(*point)) return false;
        hits.push_back({canvas->EffectiveSortingOrder(),
                        RaycastResult{Handle<Graphic>(graphic), canvas->RootCanvas().WorldCamera()}});
        return false;
    });
    // Later in hierarchy order draws over earlier: reverse, then keep that order within a sorting order.
    std::reverse(hits.begin(), hits.end());
    // Needs a stable sort: A, B, C with orders 1, 0, 1 are reversed to C, B, A and end as C, A, B,
    // with C still ahead of A.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.Order > b.Order; });
    std::vector<RaycastResult> results;
    results.reserve(hits.size());
    for (Hit& hit : hits) results.push_back(std::move(hit.Result));
    return results;
}

}  // namespace Engine
