/*
 * Moves a content rectangle by changing its anchored position, which passes through Clamped on
 * each path here. Drag events move it directly and leave a velocity behind, and LateUpdate uses
 * that velocity to glide once the drag has ended. NotifyWhenMoved compares the position with the
 * last one recorded and raises the event. Drags do not notify by themselves; LateUpdate does it
 * for them.
 */
#include "Engine/Ui/ScrollRect.h"

#include <cmath>

#include "Engine/Loop/Time.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Ui/Canvas.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(ScrollRect, Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler);

namespace {

Handle<RectTransform> RectAt(const Transform& from, const std::string& path) {
    if (path.empty()) return nullptr;
    const Transform* found = from.Find(path);
    return found ? found->gameObject().GetComponent<RectTransform>() : nullptr;
}

// How far a span [low, low + size) must move to stay over the view's [viewLow, viewLow + viewSize):
// a larger span keeps covering the view, a smaller one keeps to the view's `keepHigh` end.
float Correction(float low, float size, float viewLow, float viewSize, bool keepHigh) {
    // For a view from 0 to 100, a span of 200 at low 20 moves by -20, and at low -150 by +50. A
    // span of 40 ends at low 60 with keepHigh and at 0 without.
    if (size <= viewSize) return keepHigh ? (viewLow + viewSize) - (low + size) : viewLow - low;
    if (low > viewLow) return viewLow - low;
    if (low + size < viewLow + viewSize) return (viewLow + viewSize) - (low + size);
    return 0;
}

}  // namespace

void ScrollRect::SetContent(Handle<RectTransform> content) {
    _content = content;
    // Forgetting the old position makes the next check record the new one without telling the
    // listeners.
    _hasLastPosition = false;
    NotifyWhenMoved();  // records where the new content starts
}

ScreenRect ScrollRect::ViewRect() const {
    if (const RectTransform* view = _viewport.Get()) return view->Rect();
    if (Handle<RectTransform> own = gameObject().GetComponent<RectTransform>()) return own->Rect();
    return {};
}

Vector2 ScrollRect::Clamped(Vector2 position) const {
    const RectTransform* content = _content.Get();
    if (!content) return position;
    const Vector2 current = content->AnchoredPosition();
    ScreenRect rect = content->Rect();
    // The rectangle moves one for one with the anchored position, so a wanted position can be
    // tested without writing it to the content.
    rect.x += position.x - current.x;
    rect.y += position.y - current.y;
    const ScreenRect view = ViewRect();
    position.x += Correction(rect.x, rect.width, view.x, view.width, false);
    position.y += Correction(rect.y, rect.height, view.y, view.height, true);
    return position;
}

Vector2 ScrollRect::NormalizedPosition() const {
    const RectTransform* content = _content.Get();
    if (!content) return {};
    const ScreenRect rect = content->Rect(), view = ViewRect();
    const float rangeX = rect.width - view.width, rangeY = rect.height - view.height;
    // With content 300 high in a view of 100 the range is 200: content 200 below the view's bottom
    // gives 1, level bottoms give 0. Testing the range first also avoids dividing by zero.
    return {rangeX > 0 ? (view.x - rect.x) / rangeX : 0, rangeY > 0 ? (view.y - rect.y) / rangeY : 0};
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    content->SetAnchoredPosition(Clamped(position));
    NotifyWhenMoved();
}

void ScrollRect::NotifyWhenMoved() {
    const RectTransform* content = _content.Get();
    if (!content) return;
    const Vector2 now = content->AnchoredPosition();
    if (_hasLastPosition && now == _lastPosition) return;
    const bool first = !_hasLastPosition;
    // Stored before the listeners run, so a listener that moves the content again is compared with
    // the new position and the nested calls end once it stays put.
    _lastPosition = now;
    _hasLastPosition = true;
    if (!first) _onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    _dragging = true;
    _velocity = {};
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    RectTransform* content = _content.Get();
    if (!_dragging || !content) return;
    const Canvas* canvas = Canvas::Of(gameObject());
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    // The pointer's move is in screen pixels, the content's in canvas units: 30 pixels at scale
    // factor 2 move it by 15.
    const Vector2 delta{_horizontal ? eventData.Delta.x / scale : 0, _vertical ? eventData.Delta.y / scale : 0};
    const Vector2 from = content->AnchoredPosition();
    content->SetAnchoredPosition(Clamped({from.x + delta.x, from.y + delta.y}));
    const float dt = Time::UnscaledDeltaTime();
    if (dt > 0) {
        const Vector2 to = content->AnchoredPosition();
        // Measured from the clamped move, so pulling against an edge builds up no speed.
        _velocity = {(to.x - from.x) / dt, (to.y - from.y) / dt};
    }
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    _dragging = false;
    // With inertia on, the velocity of the last drag stays for LateUpdate to use.
    if (!_inertia) _velocity = {};
}

void ScrollRect::Awake() {
    // A handle already set by code wins over the serialized path.
    if (!_content) _content = RectAt(transform(), _contentPath);
    if (!_viewport) _viewport = RectAt(transform(), _viewportPath);
    NotifyWhenMoved();
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.Get();
    if (!content) return;
    const float dt = Time::UnscaledDeltaTime();
    if (!_dragging && (_velocity.x != 0 || _velocity.y != 0) && dt > 0) {
        // Raising the rate to dt makes the slowing independent of frame rate: at 0.135, two half
        // seconds each keep about 0.367, which multiplies to 0.135.
        const float keep = std::pow(_decelerationRate, dt);
        _velocity = {_velocity.x * keep, _velocity.y * keep};
        // Scaling alone only approaches zero, so speeds below one unit per second are cut off.
        if (std::fabs(_velocity.x) < 1) _velocity.x = 0;
        if (std::fabs(_velocity.y) < 1) _velocity.y = 0;
        const Vector2 from = content->AnchoredPosition();
        const Vector2 wanted{from.x + _velocity.x * dt, from.y + _velocity.y * dt};
        const Vector2 to = Clamped(wanted);
        // An edge stops the glide along its axis.
        if (to.x != wanted.x) _velocity.x = 0;
        if (to.y != wanted.y) _velocity.y = 0;
        content->SetAnchoredPosition(to);
    }
    // Runs without a glide too, to catch drags and moves made by other code.
    NotifyWhenMoved();
}

void ScrollRect::SerializeFields(FieldSerializer& fields) {
    fields.Field("content", _contentPath);
    fields.Field("viewport", _viewportPath);
    fields.Field("horizontal", _horizontal);
    fields.Field("vertical", _vertical);
    fields.Field("inertia", _inertia);
    fields.Field("decelerationRate", _decelerationRate);
}

}  // namespace Engine
