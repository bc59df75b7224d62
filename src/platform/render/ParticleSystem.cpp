/*
 * Simulates particles on the CPU, in the space chosen by simulationSpace. LateUpdate drives
 * Advance, which first ages and moves the living particles, then emits new ones through EmitOne
 * from bursts and a steady rate. _playing and _emitting are separate: emission may have ended
 * while old particles still live, and Advance clears _playing once both are gone. After a rest,
 * OnWakeFromRest moves the clock on and replays the last stretch through the same Advance.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/EnabledComponents.h"

namespace engine {
namespace {
// Each system draws from its own stream so effects never disturb the game's shared random source;
// seeds follow creation order, so a replay looks the same.
std::uint32_t nextSeed = 0x5eed;
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::Awake() {
    _rng.seed(nextSeed++);
    // Children are left out: each has its own playOnAwake and starts itself.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnEnable() { EnabledComponents<ParticleSystem>::Of().Add(*this); }

void ParticleSystem::OnDisable() {
    if (auto* systems = EnabledComponents<ParticleSystem>::Find()) systems->Remove(*this);
}

void ParticleSystem::LateUpdate() { Advance(Time::deltaTime()); }

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        if (ps._playing && ps._emitting) return;
        // Wakes before the clock is reset, since the replay on waking moves _time and would
        // otherwise leave the new cycle part way through.
        ps.WakeFromRest();
        ps._time = 0.f;
        ps._emitCarry = 0.f;
        ps._playing = true;
        ps._emitting = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        ps._emitting = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps._particles.clear();
        if (ps._particles.empty()) ps._playing = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps._particles.clear();
        if (!ps._emitting) ps._playing = false;
    });
}

float ParticleSystem::Pick(const glm::vec2& range) {
    std::uniform_real_distribution<float> d(0.f, 1.f);
    return glm::mix(range.x, range.y, d(_rng));
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    switch (simulationSpace) {
        case ParticleSystemSimulationSpace::Local:
            return transform().localToWorldMatrix();
        case ParticleSystemSimulationSpace::Custom:
            if (Transform* space = customSimulationSpace.get()) return space->localToWorldMatrix();
            return glm::mat4(1.f);
        case ParticleSystemSimulationSpace::World:
            break;
    }
    return glm::mat4(1.f);
}

// Builds one particle in the emitter's own space and carries it over with emitterToSim, the
// identity when particles simulate locally. At maxParticles the request is dropped, not queued.
void ParticleSystem::EmitOne(const glm::mat4& emitterToSim) {
    if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles)) return;
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::uniform_real_distribution<float> signedUnit(-1.f, 1.f);
    glm::vec3 pos(0.f), dir(0.f, 0.f, 1.f);
    switch (shape) {
        case ParticleSystemShape::Point:
            dir = glm::vec3(signedUnit(_rng), signedUnit(_rng), signedUnit(_rng));
            break;
        case ParticleSystemShape::Sphere: {
            glm::vec3 v;
            // Redraws until the point falls inside the unit ball, which fills its volume evenly;
            // points next to the centre are refused because they would give no usable direction.
            do {
                v = {signedUnit(_rng), signedUnit(_rng), signedUnit(_rng)};
            } while (glm::dot(v, v) > 1.f || glm::dot(v, v) < 1e-6f);
            pos = v * shapeRadius;
            dir = v;
            break;
        }
        case ParticleSystemShape::Cone: {
            // A point on the base disc, flying out through the matching point of a disc widened by
            // the cone angle one unit ahead.
            const float a = unit(_rng) * 2.f * Mathf::PI;
            // The square root spreads points evenly over the disc's area; without it they would
            // crowd the centre.
            const float r = std::sqrt(unit(_rng));
            const glm::vec2 disc(std::cos(a) * r, std::sin(a) * r);
            pos = glm::vec3(disc * shapeRadius, 0.f);
            // At 25 degrees the tangent is about 0.466, so a rim particle leans the full 25 and
            // one halfway out about 13. The clamp keeps the tangent finite near 90.
            const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.f, 89.f)));
            dir = glm::vec3(disc * spread, 1.f);
            break;
        }
        case ParticleSystemShape::Box:
            pos = glm::vec3(signedUnit(_rng), signedUnit(_rng), signedUnit(_rng)) * shapeBoxSize * 0.5f;
            dir = glm::vec3(0.f, 0.f, 1.f);
            break;
    }
    if (glm::dot(dir, dir) < 1e-8f) dir = glm::vec3(0.f, 0.f, 1.f);
    Particle p;
    p.position = glm::vec3(emitterToSim * glm::vec4(pos, 1.f));
    glm::vec3 simDir = glm::mat3(emitterToSim) * dir;
    if (glm::dot(simDir, simDir) < 1e-12f) simDir = dir;
    // Normalising after the matrix takes the emitter's scale out of the speed, so startSpeed is
    // measured in simulation units. Where a zero scale flattens simDir, the untransformed
    // direction has already replaced it.
    p.velocity = glm::normalize(simDir) * Pick(startSpeed);
    // The floor keeps ColorOf and SizeOf from dividing by zero.
    p.lifetime = std::max(1e-3f, Pick(startLifetime));
    p.startSize = Pick(startSize) * startSizeMultiplier;
    p.startColor = randomColor ? glm::mix(startColor, startColorMax, unit(_rng)) : startColor;
    _particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    glm::mat4 emitterToSim(1.f);
    if (simulationSpace != ParticleSystemSimulationSpace::Local)
        emitterToSim = glm::inverse(simulationToWorld()) * transform().localToWorldMatrix();
    for (int i = 0; i < count; ++i) EmitOne(emitterToSim);
    if (!_particles.empty()) {
        _playing = true;
        WakeFromRest();
    }
}

void ParticleSystem::Advance(float dt) {
    if (!_playing) return;
    dt *= simulationSpeed;
    if (dt <= 0.f) return;

    // Age, move and retire what lived out its time.
    const glm::mat4 simToWorld = simulationToWorld();
    glm::vec3 gravity(0.f, -kGravity * gravityModifier, 0.f);
    // World gravity is brought into the axes and scale of the simulation space, so it still pulls
    // straight down by the same amount once drawn.
    if (simulationSpace != ParticleSystemSimulationSpace::World && gravityModifier != 0.f)
        gravity = glm::mat3(glm::inverse(simToWorld)) * gravity;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_emitting) {
        glm::mat4 emitterToSim(1.f);
        if (simulationSpace != ParticleSystemSimulationSpace::Local)
            emitterToSim = glm::inverse(simToWorld) * transform().localToWorldMatrix();
        const float length = std::max(duration, 1e-3f);
        const float from = _time;
        float to = _time + dt;
        auto burstsIn = [&](float lo, float hi) {
            for (const ParticleBurst& b : bursts) {
                // Half open, so a burst on the border between two frames fires in just one of
                // them.
                if (b.time >= lo && b.time < hi) {
                    const int n = static_cast<int>(
                        std::floor(static_cast<float>(b.count) * emissionRateMultiplier + 0.5f));
                    for (int i = 0; i < n; ++i) EmitOne(emitterToSim);
                }
            }
        };
        if (to < length) {
            burstsIn(from, to);
            _time = to;
        } else if (looping) {
            burstsIn(from, length);
            // A frame longer than a whole cycle still fires each burst once per frame at most.
            to = std::fmod(to - length, length);
            burstsIn(0.f, to);
            _time = to;
        } else {
            // The margin takes in a burst set at the very end: with the default duration of 5, a
            // burst at 5 would miss the half-open range.
            burstsIn(from, length + 1e-6f);
            _time = length;
            _emitting = false;
        }
        // The fraction is carried over so that slow rates survive short frames. A rate of 10 and a
        // step of 0.25 give 2.5: two now, 0.5 kept, and three on the next step.
        _emitCarry += std::max(0.f, rateOverTime * emissionRateMultiplier) * dt;
        const int n = static_cast<int>(std::floor(_emitCarry));
        _emitCarry -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) EmitOne(emitterToSim);
    }
    if (!_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::OnWakeFromRest(float restedSeconds) {
    if (!_playing || restedSeconds <= 0.f || simulationSpeed <= 0.f) return;
    // Nothing older than the longest lifetime can still show: before that only the cycle's clock
    // matters, and it is moved on without emitting what would have died unseen.
    const float window = std::max(startLifetime.x, startLifetime.y) / simulationSpeed;
    // replay stays in unscaled seconds because Advance applies simulationSpeed itself; skipped is
    // in the system's own time, like _time.
    float replay = std::min(restedSeconds, window);
    const float skipped = (restedSeconds - replay) * simulationSpeed;
    if (skipped > 0.f) {
        _particles.clear();
        if (_emitting) {
            const float length = std::max(duration, 1e-3f);
            if (_time + skipped < length) {
                _time += skipped;
            } else if (looping) {
                // With lifetime 2, duration 5 and a rest of 10 from _time 1, 8 are skipped and 9
                // wraps to 4; the 2 replayed then bring it to 1, just where 11 would wrap.
                _time = std::fmod(_time + skipped - length, length);
            } else {
                _time = length;
                _emitting = false;
            }
        }
        if (!_emitting) {
            _playing = false;
            return;
        }
    }
    // In steps of a frame or so, as it would have run.
    constexpr float kStep = 1.f / 30.f;
    while (replay > 0.f && _playing) {
        const float dt = std::min(kStep, replay);
        Advance(dt);
        replay -= dt;
    }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // The blend starts at white, which leaves startColor alone, and ends at the tint. The default
    // tint has alpha 0, so halfway through life the alpha is halved.
    return p.startColor * glm::mix(glm::vec4(1.f), endColorTint, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // A start size of 0.3 with endSizeFactor 0.5 is 0.225 at half life.
    return p.startSize * glm::mix(1.f, endSizeFactor, t);
}

}  // namespace engine
