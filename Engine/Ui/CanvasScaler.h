#pragma once
// How a root canvas sizes its UI for the screen. With a constant pixel size
// one canvas unit is `scaleFactor` pixels; scaling with the screen size fits
// a layout made for `referenceResolution` to the screen, matching its width
// (matchWidthOrHeight 0), its height (1) or a blend of both (in between, on a
// logarithmic scale so that halving one side and doubling the other cancel).
//
// Serialized fields: "uiScaleMode" (0 constant pixel size, 1 scale with
// screen size), "scaleFactor", "referenceResolution" [w, h],
// "matchWidthOrHeight". Main thread only.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Vector2.h"

namespace Engine {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode UiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode mode) { _mode = mode; }
    void SetScaleFactor(float factor) { _scaleFactor = factor; }
    void SetReferenceResolution(Vector2 resolution) { _referenceResolution = resolution; }
    void SetMatchWidthOrHeight(float match) { _match = match; }

    // Pixels per canvas unit on a screen of that size; never 0 or less.
    float ScaleFor(Vector2 screenSize) const;

    void SerializeFields(FieldSerializer& fields) override;

private:
    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1;
    Vector2 _referenceResolution{800, 600};
    float _match = 0;
};

}  // namespace Engine
