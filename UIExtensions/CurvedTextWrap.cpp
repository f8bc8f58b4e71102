/*
 * Bends laid-out text by moving the four vertices of each visible character. LateUpdate decides
 * whether a bend is due, and Bend does the work: it remembers the curve and scale it applies, has
 * the text rebuild its flat mesh, lifts and turns the quads in place and hands the vertices back.
 * LateUpdate compares against the remembered values on later frames.
 */
#include "UIExtensions/CurvedTextWrap.h"

#include <array>
#include <cmath>
#include <vector>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

ENGINE_REGISTER_COMPONENT(CurvedTextWrap, Engine::Behaviour);

void CurvedTextWrap::SerializeFields(Engine::FieldSerializer& fields) {
    // A key is stored as four floats; the wrap modes are not, since Bend sets them on each run.
    std::vector<std::array<float, 4>> keys;
    for (const Engine::Keyframe& k : VertexCurve.Keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    fields.Field("VertexCurve", keys);
    if (fields.IsReading()) {
        std::vector<Engine::Keyframe> read;
        for (const auto& k : keys) read.push_back({k[0], k[1], k[2], k[3]});
        VertexCurve = Engine::AnimationCurve(std::move(read));
    }
    fields.Field("CurveScale", CurveScale);
    fields.Field("ForceChange", ForceChange);
}

void CurvedTextWrap::Awake() { _text = gameObject().GetComponent<Engine::TextMeshText>(); }

float CurvedTextWrap::WorldScaleX() const {
    float scale = 1;
    for (const Engine::Transform* t = &transform(); t; t = t->Parent()) scale *= t->LocalScale().x;
    return scale;
}

void CurvedTextWrap::LateUpdate() {
    if (!_text) return;
    // While the scale is not positive the flag stays set, so the forced bend waits for a later
    // frame.
    if (ForceChange && WorldScaleX() > 0) {
        ForceChange = false;
        Bend();
        return;
    }
    if (_text->HavePropertiesChanged() || std::fabs(CurveScale - _lastScale) > 0.01f || !(VertexCurve == _lastCurve))
        Bend();
}

void CurvedTextWrap::Bend() {
    if (!_text) return;
    VertexCurve.SetPreWrapMode(Engine::WrapMode::Once);
    VertexCurve.SetPostWrapMode(Engine::WrapMode::Once);
    // Recorded before the early returns below, so an empty text is not bent again every frame.
    _lastCurve = VertexCurve;
    _lastScale = CurveScale;
    // Starts from a flat mesh; bending already bent vertices would add the curve up.
    _text->ForceMeshUpdate();
    Engine::TextInfo& info = _text->textInfo();
    if (info.characterCount == 0) return;

    const Engine::TextBounds bounds = _text->Bounds();
    const float minX = bounds.center.x - bounds.extents.x;
    const float width = 2 * bounds.extents.x;
    if (width <= 0) return;  // nothing visible to bend
    constexpr float radiansToDegrees = 57.29578f;
    for (const Engine::TextCharacterInfo& character : info.characterInfo) {
        if (!character.isVisible) continue;
        const auto first = static_cast<size_t>(character.vertexIndex);
        if (first + 3 >= info.vertices.size()) continue;
        Engine::Vector3* quad = &info.vertices[first];
        // The middle of the baseline goes to the origin, so the character turns about it.
        const float middleX = (quad[0].x + quad[2].x) / 2, baseline = character.baseLine;
        for (int i = 0; i < 4; ++i) quad[i].x -= middleX, quad[i].y -= baseline;

        // With bounds from -100 to 100, a middle at 50 gives 0.75, where the default curve is 2; a
        // CurveScale of 10 then lifts the character by 20.
        const float x0 = (middleX - minX) / width;
        const float x1 = x0 + 0.0001f;
        const float y0 = VertexCurve.Evaluate(x0) * CurveScale;
        const float y1 = VertexCurve.Evaluate(x1) * CurveScale;
        float tx = minX + width * x1 - middleX, ty = y1 - y0;
        const float length = std::sqrt(tx * tx + ty * ty);
        if (length > 1e-5f)
            tx /= length, ty /= length;
        else
            tx = ty = 0;
        float angle = std::acos(tx) * radiansToDegrees;
        // acos only gives 0 to 180, so the sign of ty picks the half: a slope of 1 gives 45
        // degrees, a slope of -1 gives 315.
        if (!(ty > 0)) angle = 360 - angle;
        const float c = std::cos(angle / radiansToDegrees), s = std::sin(angle / radiansToDegrees);
        for (int i = 0; i < 4; ++i) {
            const float x = quad[i].x, y = quad[i].y;
            quad[i].x = c * x - s * y + middleX;
            quad[i].y = s * x + c * y + y0 + baseline;
        }
    }
    _text->UpdateVertexData();
}
