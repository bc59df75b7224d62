#include "combat/EnemySetup.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/content/JsonReader.h"

namespace {
glm::vec3 Push(const glm::vec3& min, const glm::vec3& max, float speed) {
    const glm::vec3 direction = engine::Mathf::Lerp(min, max, engine::Random::Range(0.f, 1.f));
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Bounds that leave no direction give no push, as a zero vector normalises to zero.
    if (length <= 1e-5f) return glm::vec3(0.f);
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
    using engine::JsonReader;
    constexpr auto optional = JsonReader::Optional;
    EnemySetup setup;
    JsonReader r;
    r.Object(json, path);
    r.Integer(json, path, "cost", setup.cost, optional);
    r.Number(json, path, "adrenalin", setup.adrenalin, optional);
    r.Number(json, path, "deathDelay", setup.deathDelay, optional);
    r.Number(json, path, "characterSpeedInherit", setup.characterSpeedInherit, optional);
    r.Number(json, path, "middleFieldSize", setup.middleFieldSize, optional);
    r.Number(json, path, "middleVelocity", setup.middleVelocity, optional);
    r.Vec3(json, path, "middleMinBumpDirection", setup.middleMinBumpDirection, optional);
    r.Vec3(json, path, "middleMaxBumpDirection", setup.middleMaxBumpDirection, optional);
    r.Number(json, path, "sideVelocity", setup.sideVelocity, optional);
    r.Vec3(json, path, "sideMinBumpDirection", setup.sideMinBumpDirection, optional);
    r.Vec3(json, path, "sideMaxBumpDirection", setup.sideMaxBumpDirection, optional);
    r.Known(json, path,
            {"cost", "adrenalin", "deathDelay", "characterSpeedInherit", "middleFieldSize", "middleVelocity",
             "middleMinBumpDirection", "middleMaxBumpDirection", "sideVelocity", "sideMinBumpDirection",
             "sideMaxBumpDirection"});
    if (r.ok() && setup.deathDelay < 0.f) r.Fail(JsonReader::Field(path, "deathDelay"), "expected 0 or more");
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = setup;
    return true;
}
