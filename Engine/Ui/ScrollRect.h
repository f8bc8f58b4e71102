#pragma once
// A scroll view: the content rectangle moves inside the viewport as the
// pointer drags it, and keeps gliding after a release while inertia is on,
// slowing by decelerationRate per second (the share of speed left after one
// second). The content never leaves the viewport: a content larger than the
// viewport along an axis stays covering it, a smaller one stays at the top
// (vertically) or at the left (horizontally).
//
// The value-changed listeners get the normalized position whenever the
// content's anchored position changed since the last check, by a drag, the
// glide, or code; the check runs after every frame's updates and at once
// through SetContentAnchoredPosition. Normalized position: x 0 with the
// content's left edge at the viewport's, 1 at the far end; y 1 with the
// content's top at the viewport's top, 0 at the bottom; 0 along an axis
// that cannot scroll.
//
// Viewport none: the scroll rect's own rectangle. Content and viewport are
// set by code or, from scene files, as paths of names below the object
// ("content": "Viewport/Content", "viewport": "Viewport"). Serialized
// fields besides: "horizontal", "vertical", "inertia", "decelerationRate".
// Main thread only.
#include <string>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Scene/Vector2.h"
#include "Engine/Ui/IBeginDragHandler.h"
#include "Engine/Ui/IDragHandler.h"
#include "Engine/Ui/IEndDragHandler.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/UiEvent.h"

namespace Engine {

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    using ScrollRectEvent = UiEvent<Vector2>;

    Handle<RectTransform> Content() const { return _content; }
    void SetContent(Handle<RectTransform> content);
    Handle<RectTransform> Viewport() const { return _viewport; }
    void SetViewport(Handle<RectTransform> viewport) { _viewport = viewport; }
    // The viewport's rectangle, or the scroll rect's own (canvas units).
    ScreenRect ViewRect() const;

    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool value) { _horizontal = value; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool value) { _vertical = value; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool value) { _inertia = value; }
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = rate; }
    // Canvas units per second of the glide.
    Vector2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = {}; }

    ScrollRectEvent& OnValueChanged() { return _onValueChanged; }
    Vector2 NormalizedPosition() const;

    // Moves the content (kept inside the viewport) and tells the listeners
    // at once when it moved.
    void SetContentAnchoredPosition(Vector2 position);

    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
    void Awake() override;
    void LateUpdate() override;
    void SerializeFields(FieldSerializer& fields) override;

private:
    // An anchored position for the content that keeps it inside the viewport.
    Vector2 Clamped(Vector2 position) const;
    void NotifyWhenMoved();

    Handle<RectTransform> _content, _viewport;
    std::string _contentPath, _viewportPath;
    bool _horizontal = true, _vertical = true, _inertia = true;
    float _decelerationRate = 0.135f;
    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _lastPosition;
    bool _hasLastPosition = false;
    ScrollRectEvent _onValueChanged;
};

}  // namespace Engine
