#pragma once
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>

// Design data of an enemy standing on the path: what it pays when the hero runs into it and
// how it is knocked away.
class EnemySetup {
public:
    int cost = 2;
    float adrenalin = 2.f;
    float deathDelay = 2.f;
    float characterSpeedInherit = 0.5f;
    float middleFieldSize = 0.5f;
    float middleVelocity = 2.f;
    glm::vec3 middleMinBumpDirection{0.f};
    glm::vec3 middleMaxBumpDirection{0.f};
    float sideVelocity = 2.f;
    glm::vec3 sideMinBumpDirection{0.f};
    glm::vec3 sideMaxBumpDirection{0.f};

    int Cost() const { return cost; }
    float Adrenalin() const { return adrenalin; }
    float CharacterSpeedInherit() const { return characterSpeedInherit; }
    float DeathDelay() const { return deathDelay; }
    float MiddleFieldSize() const { return middleFieldSize; }
    // Each read draws a fresh push: a direction between the two bounds, at the field's speed.
    glm::vec3 MiddleVelocity() const;
    glm::vec3 SideVelocity() const;

    // Fields left out keep their defaults; unknown fields are errors. On failure `out` is left as
    // it was and `error` names the field.
    static bool FromJson(const nlohmann::ordered_json& json, EnemySetup& out, std::string& error,
                         const std::string& path = "");
};
