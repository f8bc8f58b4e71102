#pragma once
// An invisible UI target that stands for a button: it draws nothing but
// takes raycasts, so a tap on its area reaches it. A scroll view that turns
// short taps into clicks (TzScrollView) raises OnPointClick on every such
// target under the finger; OnClick raises it for a button bound to it.
//
// Listeners are added and removed through a copy-and-swap of the listener
// list, so they may be attached from any thread; raising happens on the main
// thread and calls the list as it was when raising began. Main thread only
// otherwise.
#include <atomic>
#include <memory>
#include <vector>

#include "Engine/Core/Delegate.h"
#include "Engine/Ui/MaskableGraphic.h"

class TzEmptyButton : public Engine::MaskableGraphic {
public:
    using Listener = Engine::Delegate<void()>;

    // The OnPointClick event's accessors; removal is by identity.
    void AddOnPointClick(const Listener& listener);
    void RemoveOnPointClick(const Listener& listener);
    bool HasOnPointClickListeners() const;

    // Raises OnPointClick when it has listeners.
    void OnClick();

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override { vh.Clear(); }

private:
    using Listeners = std::vector<Listener>;
    std::atomic<std::shared_ptr<const Listeners>> _onPointClick{std::make_shared<const Listeners>()};
};
