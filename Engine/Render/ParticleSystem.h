#pragma once
// A small particle system: particles emitted at a steady rate from the
// object's position, each flying straight from its start at the start speed
// (directions spread evenly over the shape's arc around the shape's
// direction), pulled by gravity (9.81 units/s² down times the gravity
// modifier), living for the start lifetime. Positions follow from each
// particle's age in closed form, so simulating to a time gives the same
// particles whatever steps led there.
//
// Emissions happen at times k / rateOverTime of the system's clock while it
// plays (within the duration, or on and on when looping); one is skipped
// while maxParticles are alive. The system moves only through Simulate: the
// UI particle graphic (or a test) drives it.
//
// Simulation space: in Local space particles are positioned relative to the
// system; in World space they start from where the system was and stay there
// when it moves. The scaling mode is kept for whoever draws the particles.
//
// The texture-sheet module describes an animation over the cells of a sheet
// (tiles x by tiles y), which whoever draws the particles applies.
//
// Main thread only.
#include <span>
#include <vector>

#include "Engine/Render/AnimationCurve.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Color.h"
#include "Engine/Scene/Vector3.h"

namespace Engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 };
enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

// A value over a particle's life fraction (0..1): a constant, or curves.
struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constant = 0;
    AnimationCurve curve, curveMin;  // curveMin: the lower curve of TwoCurves
    float curveMultiplier = 1;
    // The curve given, or null: curveMin only for TwoCurves, curve for Curve and TwoCurves.
    const AnimationCurve* Curve() const;
    const AnimationCurve* CurveMin() const;
};

class ParticleSystem;

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float rotation = 0;  // degrees
    float startSize = 1;
    float startLifetime = 1;
    float remainingLifetime = 1;
    Color startColor{1, 1, 1, 1};

    float GetCurrentSize(const ParticleSystem&) const { return startSize; }
    Color GetCurrentColor(const ParticleSystem&) const { return startColor; }
};

class ParticleSystem : public Behaviour {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        float startRotation = 0;  // degrees
        Color startColor{1, 1, 1, 1};
        float gravityModifier = 0;
        int maxParticles = 1000;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    };
    struct EmissionModule {
        float rateOverTime = 10;  // per second; 0 or less emits nothing
    };
    struct ShapeModule {
        Vector3 direction{0, 1, 0};
        float arc = 0;  // degrees of spread around the direction, in the x-y plane
    };
    struct TextureSheetAnimationModule {
        bool enabled = false;
        int numTilesX = 1, numTilesY = 1;
        ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
        int rowIndex = 0;
        MinMaxCurve frameOverTime;
        float cycleCount = 1;
    };

    MainModule& Main() { return _main; }
    const MainModule& Main() const { return _main; }
    EmissionModule& Emission() { return _emission; }
    ShapeModule& Shape() { return _shape; }
    TextureSheetAnimationModule& TextureSheetAnimation() { return _sheet; }
    const TextureSheetAnimationModule& TextureSheetAnimation() const { return _sheet; }

    // Advances the clock by `t` seconds (after going back to the start when
    // `restart`), and the child systems too when `withChildren`.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    void Play() { _playing = true; }
    void Stop() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    float Time() const { return _time; }
    int ParticleCount() const { return static_cast<int>(_live.size()); }

    // Copies the live particles into `out`, at most its size; answers how many.
    int GetParticles(std::span<Particle> out) const;

    void SerializeFields(FieldSerializer& fields) override;

private:
    struct Live {
        float emitTime;
        Vector3 origin, velocity;
    };
    void Advance(float to);
    Vector3 WorldPosition() const;
    Particle At(const Live& live) const;

    MainModule _main;
    EmissionModule _emission;
    ShapeModule _shape;
    TextureSheetAnimationModule _sheet;
    bool _playing = true;
    float _time = 0;
    long long _emitted = 0;  // emission slots passed, emitted or skipped
    std::vector<Live> _live;
};

}  // namespace Engine
