/*
 * Runs a particle system whose state is a clock, a count of emission slots passed and a list of
 * live particles. Simulate moves the clock through Advance, which adds and removes particles; only
 * birth time, origin and starting velocity are stored. GetParticles works out position, velocity
 * and remaining life from these on request, so nothing is integrated from step to step.
 */
#include "Engine/Render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/FieldSerializer.h"
#include "Engine/Scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem, Behaviour);

namespace {
constexpr float Gravity = 9.81f;
constexpr float DegToRad = 0.017453292f;
}  // namespace

// Points into this MinMaxCurve, so the result is valid only as long as the struct itself.
const AnimationCurve* MinMaxCurve::Curve() const {
    return mode == ParticleSystemCurveMode::Curve || mode == ParticleSystemCurveMode::TwoCurves ? &curve : nullptr;
}

const AnimationCurve* MinMaxCurve::CurveMin() const {
    return mode == ParticleSystemCurveMode::TwoCurves ? &curveMin : nullptr;
}

// Sums the local positions from this transform up to the root.
Vector3 ParticleSystem::WorldPosition() const {
    Vector3 p;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        p.x += t->LocalPosition().x;
        p.y += t->LocalPosition().y;
        p.z += t->LocalPosition().z;
    }
    return p;
}

// Restart clears the state even while stopped, but leaves _playing as it was. Time moves only for
// a positive t, so a restart with t of 0 leaves no particles. Each child system checks its own
// _playing.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    if (restart) {
        _time = 0;
        _emitted = 0;
        _live.clear();
    }
    if (t > 0 && _playing) Advance(_time + t);
    if (!withChildren) return;
    for (Transform* child : transform().Children())
        for (const Handle<ParticleSystem>& system : child->gameObject().GetComponents<ParticleSystem>())
            system->Simulate(t, true, restart);
}

void ParticleSystem::Advance(float to) {
    const float rate = _emission.rateOverTime;
    const float lifetime = _main.startLifetime;
    // Age equal to the lifetime already counts as dead.
    auto dropDead = [&](float now) {
        std::erase_if(_live, [&](const Live& p) { return now - p.emitTime >= lifetime; });
    };
    if (rate > 0) {
        for (;;) {
            // Derived from the slot count rather than by adding intervals, so no rounding error
            // builds up: at rate 10, slot 3 falls at 0.3 s.
            const float at = static_cast<float>(static_cast<double>(_emitted) / rate);
            if (at > to) break;
            // The end is exclusive: duration 5 at rate 10 emits last from slot 49, at 4.9 s.
            if (!_main.loop && at >= _main.duration) break;
            // Expiring up to this slot's own time, not the end of the step, frees room under
            // maxParticles just as many small steps would.
            dropDead(at);
            if (static_cast<int>(_live.size()) < _main.maxParticles) {
                // Directions spread evenly over the arc, in a sequence that covers it as it goes.
                const double fraction = std::fmod(static_cast<double>(_emitted) * 0.6180339887498949, 1.0);
                // With an arc of 90, slots 0, 1 and 2 give about -45, 10.6 and -23.8 degrees.
                const float angle = _shape.arc * static_cast<float>(fraction - 0.5) * DegToRad;
                const Vector3 d = _shape.direction;
                const float c = std::cos(angle), s = std::sin(angle);
                const Vector3 dir{d.x * c - d.y * s, d.x * s + d.y * c, d.z};
                const Vector3 origin =
                    _main.simulationSpace == ParticleSystemSimulationSpace::World ? WorldPosition() : Vector3{};
                _live.push_back(
                    {at, origin, {dir.x * _main.startSpeed, dir.y * _main.startSpeed, dir.z * _main.startSpeed}});
            }
            // Skipped slots count too; without this the loop would test the same time forever.
            ++_emitted;
        }
    }
    _time = to;
    dropDead(to);
}

// Gravity, lifetime, size and colour are read from the current settings, so changing them also
// affects particles already in flight. With speed 5 straight up and modifier 1, at age 1 the
// height is 5 - 4.905 = 0.095 and the vertical velocity -4.81.
Particle ParticleSystem::At(const Live& live) const {
    const float age = _time - live.emitTime;
    const float fall = 0.5f * Gravity * _main.gravityModifier * age * age;
    Particle p;
    p.position = {live.origin.x + live.velocity.x * age, live.origin.y + live.velocity.y * age - fall,
                  live.origin.z + live.velocity.z * age};
    p.velocity = {live.velocity.x, live.velocity.y - Gravity * _main.gravityModifier * age, live.velocity.z};
    p.rotation = _main.startRotation;
    p.startSize = _main.startSize;
    p.startLifetime = _main.startLifetime;
    p.remainingLifetime = _main.startLifetime - age;
    p.startColor = _main.startColor;
    return p;
}

// _live stays in emission order, so a span that is too short receives the oldest particles.
int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const size_t count = std::min(out.size(), _live.size());
    for (size_t i = 0; i < count; ++i) out[i] = At(_live[i]);
    return static_cast<int>(count);
}

void ParticleSystem::SerializeFields(FieldSerializer& fields) {
    fields.Field("duration", _main.duration);
    fields.Field("loop", _main.loop);
    fields.Field("startLifetime", _main.startLifetime);
    fields.Field("startSpeed", _main.startSpeed);
    fields.Field("startSize", _main.startSize);
    fields.Field("startRotation", _main.startRotation);
    fields.Field("gravityModifier", _main.gravityModifier);
    fields.Field("maxParticles", _main.maxParticles);
    fields.Field("simulationSpace", _main.simulationSpace);
    fields.Field("scalingMode", _main.scalingMode);
    fields.Field("rateOverTime", _emission.rateOverTime);
    fields.Field("arc", _shape.arc);
}

}  // namespace Engine
