#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

// A fixed set of effect instances taken in turn, so playing an effect creates nothing: with more
// effects in flight than instances, the oldest is cleared and started again.
class ParticlesPool {
public:
    // Makes `size` instances of the template under `parent` (the scene's top level when null),
    // waiting unplayed at `waitAt` in the world: where their owner stands, so that far from the hero
    // they rest with it instead of working wherever the template put them.
    void Create(const engine::Prefab& effectTemplate, int size, engine::Transform* parent,
                const glm::vec3& waitAt);
    // Moves the next instance to `position`, restarts it and moves the turn on. Returns the instance
    // played, or null when the pool is empty or that instance is gone.
    engine::ParticleSystem* PlayAt(const glm::vec3& position);

    const std::vector<engine::Ref<engine::ParticleSystem>>& Instances() const { return _particlesPool; }
    int CurrentIndex() const { return _currentPoolIndex; }

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _particlesPool;
    std::vector<engine::Ref<engine::Transform>> _instanceRoots;  // what moves, pairwise with the pool
    int _currentPoolIndex = 0;
};
