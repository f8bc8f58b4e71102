#pragma once
// Holds its object's local rotation at UIRotation, Euler angles in degrees
// (z first, then x, then y), set again every frame so that an animation or
// code changing UIRotation turns the object. Main thread only.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/Quaternion.h"
#include "Engine/Scene/Vector3.h"

class QuaternionExt : public Engine::Behaviour {
public:
    Engine::Vector3 UIRotation;

    // The rotation of Euler angles in radians, applied z, x, then y.
    static Engine::Quaternion FromEuler(const Engine::Vector3& radians);

    // "UIRotation": [x, y, z].
    void SerializeFields(Engine::FieldSerializer& fields) override;
    void Update() override;
};
