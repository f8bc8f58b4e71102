#pragma once
// A UI image: a sprite (or, without one, plain colour) stretched over its
// rectangle and tinted with its colour, drawn with an optional material
// (none: the UI's default material). Sprite and material are assets that
// whoever sets them keeps loaded; the image only holds them.
//
// A filled image shows only part of itself: with the horizontal fill method
// the left `fillAmount` of it (from the right with fill origin 1), so a bar
// whose fill amount is 0.5 covers half its rectangle's width. fillAmount is
// kept in 0..1. The texture the sprite is cut from is set by whoever loads
// the sprite; without a texture the sprite's rectangle still sizes the
// image (SetNativeSize) and the image draws as colour.
//
// Serialized fields: "type" (0 simple, 3 filled), "fillMethod" (0
// horizontal), "fillOrigin" (0 left, 1 right), "fillAmount", and Graphic's.
// Main thread only.
#include <memory>

#include "Engine/Assets/Material.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Assets/Texture2D.h"
#include "Engine/Ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Filled = 3 };
    enum class FillMethod { Horizontal = 0 };

    Image() = default;

    // Properties read Name() / SetName(v); sprite(), type() and fillMethod() stay
    // lower case: a member named Sprite, Type or FillMethod would hide that type in the class.
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { _texture = std::move(texture); }
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    Type type() const { return _type; }
    void SetType(Type type) { _type = type; }
    FillMethod fillMethod() const { return _fillMethod; }
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    // The part of the rectangle that shows: the whole rectangle unless filled.
    ScreenRect VisibleRect() const;
    // The share of the source (0..1 across) that VisibleRect shows, for the
    // renderer: {u0, u1}.
    Vector2 VisibleSpan() const;

    // Sizes the rectangle to the sprite's pixels (the RectTransform's
    // sizeDelta, or the rect without one); nothing without a sprite.
    void SetNativeSize();

    void SerializeFields(FieldSerializer& fields) override;

private:
    std::shared_ptr<Sprite> _sprite;
    std::shared_ptr<Texture2D> _texture;
    std::shared_ptr<Material> _material;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1;
};

}  // namespace Engine
