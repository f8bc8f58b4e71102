#pragma once
// Bends the line of its object's text-mesh text along VertexCurve: each
// visible character is lifted by curve(x) × CurveScale, x being where the
// middle of its baseline lies across the text's bounds (0 at the left edge,
// 1 at the right), and turned to follow the curve's slope there. The curve
// holds its end values outside 0..1.
//
// The text is bent again after a frame's updates when the component was
// just enabled (once the object's world scale x is positive: a collapsed
// object would bend nothing), when the text changed, or when the curve or
// the scale (by more than 0.01) differ from those last applied.
//
// Main thread only.
#include "Engine/Render/AnimationCurve.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Handle.h"
#include "Engine/Ui/TextMeshText.h"

class CurvedTextWrap : public Engine::Behaviour {
public:
    Engine::AnimationCurve VertexCurve{{{0, 0}, {0.25f, 2}, {0.5f, 0}, {0.75f, 2}, {1, 0}}};
    float CurveScale = 1;
    bool ForceChange = true;

    // "VertexCurve" ([[time, value, inTangent, outTangent], ...]), "CurveScale", "ForceChange".
    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Awake() override;
    void OnEnable() override { ForceChange = true; }
    void LateUpdate() override;

    // Lays the text out again and bends it with the current curve and scale.
    void Bend();

private:
    // The product of the x scales of the object and its parents.
    float WorldScaleX() const;

    Engine::Handle<Engine::TextMeshText> _text;
    Engine::AnimationCurve _lastCurve;
    float _lastScale = 0;
};
