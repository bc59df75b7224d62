#include "combat/EnemySetup.h"

#include <cmath>

#include "character/SetupReader.h"
#include "core/Random.h"
#include "math/Mathf.h"

namespace {
glm::vec3 Push(const glm::vec3& min, const glm::vec3& max, float speed) {
    const glm::vec3 direction = engine::Mathf::Lerp(min, max, engine::Random::Range(0.f, 1.f));
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Bounds that leave no direction give no push, as a zero vector normalises to zero.
    if (length <= 1e-5f) return glm::vec3(0.f);
    return direction / length * speed;
}
}  // namespace

glm::vec3 EnemySetup::MiddleVelocity() const { return Push(middleMinBumpDirection, middleMaxBumpDirection, middleVelocity); }

glm::vec3 EnemySetup::SideVelocity() const { return Push(sideMinBumpDirection, sideMaxBumpDirection, sideVelocity); }

bool EnemySetup::FromJson(const nlohmann::ordered_json& json, EnemySetup& out, std::string& error,
                          const std::string& path) {
    EnemySetup setup;
    SetupReader read(json, path);
    read.Optional("cost", setup.cost);
    read.Optional("adrenalin", setup.adrenalin);
    read.Optional("deathDelay", setup.deathDelay);
    read.Optional("characterSpeedInherit", setup.characterSpeedInherit);
    read.Optional("middleFieldSize", setup.middleFieldSize);
    read.Optional("middleVelocity", setup.middleVelocity);
    read.Optional("middleMinBumpDirection", setup.middleMinBumpDirection);
    read.Optional("middleMaxBumpDirection", setup.middleMaxBumpDirection);
    read.Optional("sideVelocity", setup.sideVelocity);
    read.Optional("sideMinBumpDirection", setup.sideMinBumpDirection);
    read.Optional("sideMaxBumpDirection", setup.sideMaxBumpDirection);
    read.Finish();
    if (!read.ok()) {
        error = read.error();
        return false;
    }
    if (setup.deathDelay < 0.f) {
        error = read.PathOf("deathDelay") + ": expected 0 or more";
        return false;
    }
    out = setup;
    return true;
}
