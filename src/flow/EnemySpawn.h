#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

// A stand-in for an enemy on the path: when the level is built it puts one of its enemy
// templates, chosen at random, in its place and switches itself off.
class EnemySpawn : public engine::Component {
public:
    std::vector<engine::Prefab> enemies;
    glm::vec3 rotationOffset{0.f};  // Euler degrees, on top of the spawn's own rotation

    void Awake() override;
};
