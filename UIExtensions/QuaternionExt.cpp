/*
 * Turns the Euler angles in UIRotation into a quaternion and writes it to the transform on each
 * Update, overwriting rotations set elsewhere.
 */
#include "UIExtensions/QuaternionExt.h"

#include <array>
#include <cmath>

#include "Engine/Scene/Transform.h"

ENGINE_REGISTER_COMPONENT(QuaternionExt, Engine::Behaviour);

// Uses half angles, as quaternions require: a quarter turn about x alone gives (0.707, 0, 0,
// 0.707).
Engine::Quaternion QuaternionExt::FromEuler(const Engine::Vector3& radians) {
    const float cx = std::cos(radians.x * 0.5f), sx = std::sin(radians.x * 0.5f);
    const float cy = std::cos(radians.y * 0.5f), sy = std::sin(radians.y * 0.5f);
    const float cz = std::cos(radians.z * 0.5f), sz = std::sin(radians.z * 0.5f);
    // qy * qx * qz: z is applied first.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

void QuaternionExt::SerializeFields(Engine::FieldSerializer& fields) {
    std::array<float, 3> v{UIRotation.x, UIRotation.y, UIRotation.z};
    fields.Field("UIRotation", v);
    // Copied back so that values Field stores in the array reach UIRotation.
    UIRotation = {v[0], v[1], v[2]};
}

void QuaternionExt::Update() {
    constexpr float degreesToRadians = 0.017453292f;
    transform().SetLocalRotation(
        FromEuler({UIRotation.x * degreesToRadians, UIRotation.y * degreesToRadians, UIRotation.z * degreesToRadians}));
}
