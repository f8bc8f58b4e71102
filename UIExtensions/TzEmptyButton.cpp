/*
 * Keeps click listeners in an immutable list behind an atomic pointer. Adding and removing publish
 * a changed copy, while OnClick walks the list it loaded, so a listener may add or remove
 * listeners during a click.
 */
#include "UIExtensions/TzEmptyButton.h"

#include <algorithm>

#include "Engine/Console/Console.h"
#include "Engine/Core/InvokeLogged.h"

ENGINE_REGISTER_COMPONENT(TzEmptyButton, Engine::MaskableGraphic);

void TzEmptyButton::AddOnPointClick(const Listener& listener) {
    std::shared_ptr<const Listeners> current = _onPointClick.load();
    std::shared_ptr<const Listeners> next;
    do {
        auto copy = std::make_shared<Listeners>(*current);
        copy->push_back(listener);
        next = std::move(copy);
    } while (!_onPointClick.compare_exchange_weak(current, next));
}

void TzEmptyButton::RemoveOnPointClick(const Listener& listener) {
    std::shared_ptr<const Listeners> current = _onPointClick.load();
    std::shared_ptr<const Listeners> next;
    do {
        auto copy = std::make_shared<Listeners>(*current);
        // The last one added goes first, as removing one of several equal listeners should.
        auto found = std::find(copy->rbegin(), copy->rend(), listener);
        if (found == copy->rend()) return;
        // A reverse iterator's base lies one element further on, hence the step before converting.
        // Removing a from [a, b, a] leaves [a, b].
        copy->erase(std::next(found).base());
        next = std::move(copy);
    } while (!_onPointClick.compare_exchange_weak(current, next));
}

bool TzEmptyButton::HasOnPointClickListeners() const { return !_onPointClick.load()->empty(); }

void TzEmptyButton::OnClick() {
    const std::shared_ptr<const Listeners> listeners = _onPointClick.load();
    for (const Listener& listener : *listeners)
        Engine::InvokeLogged(
            [&] { listener(); },
            [](const std::exception* e) {
                Engine::Console::Error(Engine::UnhandledExceptionText("an empty button's click listener", e));
            });
}
