#pragma once
// The engine objects and values that tweens animate. The facade only passes
// them through to the tween helper, so declarations suffice here; the helper
// includes the engine's own headers.
namespace Engine {

class Transform;
class RectTransform;
class SpriteRenderer;
class Material;
class Slider;
class ScrollRect;
class Graphic;
class Image;
class CanvasGroup;

struct Vector2;
struct Vector3;
struct Quaternion;
struct Color;

}  // namespace Engine
