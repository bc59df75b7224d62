/*
 * Turns an enemy's design data into knock-back velocities and reads that data from JSON. The two
 * velocity getters share Push, which makes a new random draw on each call, so a caller that needs
 * one consistent push must keep the result.
 */
#include "combat/EnemySetup.h"

#include <cmath>

#include "platform/content/FieldTable.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"

namespace {
glm::vec3 Push(const glm::vec3& min, const glm::vec3& max, float speed) {
    // One random factor serves all three axes, so directions lie on the straight line between the
    // bounds. From (-1,1,0) to (1,1,0), a factor of 0.75 gives (0.5,1,0).
    const glm::vec3 direction = engine::Mathf::Lerp(min, max, engine::Random::Range(0.f, 1.f));
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Bounds that leave no direction give no push, as a zero vector normalises to zero.
    if (length <= 1e-5f) return glm::vec3(0.f);
    // Dividing by the length leaves the bounds to set only the direction: (0.5,1,0) at speed 2
    // becomes about (0.89,1.79,0).
    return direction / length * speed;
}
}  // namespace

glm::vec3 EnemySetup::MiddleVelocity() const {
    return Push(middleMinBumpDirection, middleMaxBumpDirection, middleVelocity);
}

glm::vec3 EnemySetup::SideVelocity() const {
    return Push(sideMinBumpDirection, sideMaxBumpDirection, sideVelocity);
}

bool EnemySetup::FromJson(const nlohmann::ordered_json& json, EnemySetup& out, std::string& error,
                          const std::string& path) {
    using engine::Key;
    static const engine::FieldTable<EnemySetup> kFields{
        Key("cost", &EnemySetup::cost).Optional(),
        Key("adrenalin", &EnemySetup::adrenalin).Optional(),
        Key("deathDelay", &EnemySetup::deathDelay).Optional().AtLeast(0, "expected 0 or more"),
        Key("characterSpeedInherit", &EnemySetup::characterSpeedInherit).Optional(),
        Key("middleFieldSize", &EnemySetup::middleFieldSize).Optional(),
        Key("middleVelocity", &EnemySetup::middleVelocity).Optional(),
        Key("middleMinBumpDirection", &EnemySetup::middleMinBumpDirection).Optional(),
        Key("middleMaxBumpDirection", &EnemySetup::middleMaxBumpDirection).Optional(),
        Key("sideVelocity", &EnemySetup::sideVelocity).Optional(),
        Key("sideMinBumpDirection", &EnemySetup::sideMinBumpDirection).Optional(),
        Key("sideMaxBumpDirection", &EnemySetup::sideMaxBumpDirection).Optional(),
    };
    engine::JsonReader r;
    // Fields are read into a fresh object with the defaults, so a failure halfway never leaves the
    // caller's object partly filled.
    EnemySetup setup;
    if (!kFields.Read(r, json, path, setup)) {
        error = r.error();
        return false;
    }
    out = setup;
    return true;
}
