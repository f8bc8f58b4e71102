/*
 * Turns the scaler's settings into pixels per canvas unit: either the fixed factor, or a blend of
 * the screen's width and height ratios to the reference resolution.
 */
#include "Engine/Ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Engine/Ui/VectorFields.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(CanvasScaler, Behaviour);

float CanvasScaler::ScaleFor(Vector2 screen) const {
    constexpr float Smallest = 1e-3f;  // a zero setting or screen must not divide by zero
    if (_mode == ScaleMode::ConstantPixelSize) return std::max(_scaleFactor, Smallest);
    if (screen.x <= 0 || screen.y <= 0 || _referenceResolution.x <= 0 || _referenceResolution.y <= 0) return 1;
    const float match = std::clamp(_match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / _referenceResolution.x);
    const float logHeight = std::log2(screen.y / _referenceResolution.y);
    // For a reference of 800x600, a screen of 1600x600 and a match of 0.5, the logs are 1 and 0,
    // the blend is 0.5 and the scale is about 1.41.
    return std::max(std::exp2(logWidth + (logHeight - logWidth) * match), Smallest);
}

void CanvasScaler::SerializeFields(FieldSerializer& fields) {
    fields.Field("uiScaleMode", _mode);
    fields.Field("scaleFactor", _scaleFactor);
    Detail::VectorField(fields, "referenceResolution", _referenceResolution);
    fields.Field("matchWidthOrHeight", _match);
}

}  // namespace Engine
