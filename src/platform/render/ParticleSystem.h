#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class Material;
class Transform;

enum class ParticleSystemSimulationSpace {
    Local,   // particles move with the system's object
    World,   // particles stay where they were emitted
    Custom,  // particles move with customSimulationSpace
};

enum class ParticleSystemShape { Point, Sphere, Cone, Box };

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0.f;  // seconds into each cycle of the system
    int count = 10;
};

struct Particle {
    glm::vec3 position{0.f};  // in simulation space
    glm::vec3 velocity{0.f};
    glm::vec4 startColor{1.f};
    float startSize = 1.f;
    float lifetime = 1.f;
    float age = 0.f;
};

// An emitter of small camera-facing quads, simulated on the CPU every frame (after Update) with or
// without a window, so tests can count what it made.
//
// Playing: Play starts emitting from the start of a cycle; Stop stops emitting, and the system
// counts as playing until its last particle dies (or at once with StopEmittingAndClear). A
// non-looping system stops emitting by itself after `duration`. Play, Stop and Clear reach the
// particle systems of child objects too unless told otherwise.
class ParticleSystem final : public Component {
public:
    // Main settings. Ranges pick uniformly between x and y for each particle.
    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true;
    glm::vec2 startLifetime{2.f, 2.f};
    glm::vec2 startSpeed{2.f, 2.f};
    glm::vec2 startSize{0.3f, 0.3f};
    glm::vec4 startColor{1.f};
    glm::vec4 startColorMax{1.f};  // with randomColor, each particle blends start..max at random
    bool randomColor = false;
    float gravityModifier = 0.f;  // times 9.81 down, in world space
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    Ref<Transform> customSimulationSpace;
    float simulationSpeed = 1.f;

    // Emission, per second of the system's time, plus bursts once per cycle.
    float rateOverTime = 10.f;
    std::vector<ParticleBurst> bursts;
    // Scale the emission rate (bursts too) and the start size; effects driven by a game amount
    // move these.
    float emissionRateMultiplier = 1.f;
    float startSizeMultiplier = 1.f;

    // Where particles appear and which way they fly (along +z of the system for a cone).
    ParticleSystemShape shape = ParticleSystemShape::Cone;
    float shapeRadius = 0.5f;
    float shapeAngle = 25.f;  // cone half angle, degrees
    glm::vec3 shapeBoxSize{1.f};

    // Over each particle's life its colour is multiplied towards endColorTint and its size towards
    // endSizeFactor.
    glm::vec4 endColorTint{1.f, 1.f, 1.f, 0.f};
    float endSizeFactor = 1.f;

    // Null: the renderer's soft round dot, additive.
    std::shared_ptr<Material> material;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits count particles at once, playing or not.
    void Emit(int count);
    // Advances the simulation by dt seconds of game time (the engine does this every frame).
    void Advance(float dt);

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    bool isStopped() const { return !_playing; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return _time; }
    const std::vector<Particle>& particles() const { return _particles; }

    // From simulation space to world space.
    glm::mat4 simulationToWorld() const;
    // A particle's colour and size at its age.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Far away no one sees it; on waking it replays the last lifetime it missed, so it comes
    // into view as full as if it had run all along. Playing or emitting wakes it at once.
    static constexpr bool kRestsWhenFar = true;

protected:
    void OnWakeFromRest(float restedSeconds) override;

private:
    void EmitOne(const glm::mat4& emitterToSim);
    float Pick(const glm::vec2& range);
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);

    std::vector<Particle> _particles;
    std::mt19937 _rng;
    float _time = 0.f;
    float _emitCarry = 0.f;
    bool _playing = false;
    bool _emitting = false;
};

}  // namespace engine
