#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "character/CharCombatData.h"
#include "character/CharMovementData.h"

// Design data of a fighter: how it runs the path and how it fights. The combat values are read
// through the virtual getters, so the player and enemy variants can put their upgrade levels and
// curves in place of the stored numbers.
class CharSetup {
public:
    virtual ~CharSetup() = default;

    float acceleration = 0.f;
    float speed = 0.f;
    float axisSpeed = 0.f;
    float controllerAxisSpeed = 0.f;
    float levelWidth = 0.f;
    float startPosition = 0.f;
    float health = 0.f;
    float damage = 0.f;
    float attackSpeed = 0.f;
    float adrenalinMultiplier = 0.f;

    virtual float Health() const { return health; }
    virtual float Damage() const { return damage; }
    virtual float AttackSpeed() const { return attackSpeed; }
    virtual float AdrenalinMultiplier() const { return adrenalinMultiplier; }

    CharCombatData CombatData() const;
    CharMovementData MovementData() const;

    // Every field is required. On failure `out` is left as it was and `error` names the field
    // under `path` ("setup.speed: missing").
    static bool FromJson(const nlohmann::ordered_json& json, CharSetup& out, std::string& error,
                         const std::string& path = "");
};
