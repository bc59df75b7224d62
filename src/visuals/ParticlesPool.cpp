/*
 * Fills two parallel lists, the particle system to play and the root to move, which PlayAt walks
 * as a ring with one index, so both must grow together.
 */
#include "visuals/ParticlesPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

void ParticlesPool::Create(const engine::Prefab& effectTemplate, int size, engine::Transform* parent,
                           const glm::vec3& waitAt) {
    _particlesPool.clear();
    _instanceRoots.clear();
    _currentPoolIndex = 0;
    // Zero or less leaves the pool empty, and PlayAt then returns null.
    if (size <= 0) return;
    _particlesPool.reserve(static_cast<std::size_t>(size));
    _instanceRoots.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        engine::GameObject& instance = engine::Instantiate(effectTemplate, parent);
        instance.transform().SetPosition(waitAt);
        engine::ParticleSystem* particles = instance.GetComponentInChildren<engine::ParticleSystem>(true);
        if (particles) {
            // Pooled effects wait to be played where they are needed, not where they were made.
            particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        } else {
            engine::Log::Error("effect template '" + effectTemplate.name + "' has no particle system");
        }
        // Added even when null, so that each index still matches its root; PlayAt returns null on
        // that turn.
        _particlesPool.emplace_back(particles);
        _instanceRoots.emplace_back(&instance.transform());
    }
}

engine::ParticleSystem* ParticlesPool::PlayAt(const glm::vec3& position) {
    if (_particlesPool.empty()) return nullptr;
    const auto index = static_cast<std::size_t>(_currentPoolIndex);
    // The turn moves on before the checks below, so a lost instance costs one call instead of
    // blocking the ring. With 3 instances the indexes run 0, 1, 2, 0.
    _currentPoolIndex = (_currentPoolIndex + 1) % static_cast<int>(_particlesPool.size());
    engine::ParticleSystem* particles = _particlesPool[index].get();
    engine::Transform* root = _instanceRoots[index].get();
    if (!particles || !root) return nullptr;
    root->SetPosition(position);
    // Stopping with a clear is what lets Play start the cycle over even while it still emits.
    particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    particles->Play(true);
    return particles;
}
