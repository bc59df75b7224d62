#include "character/CharSetup.h"

#include "character/SetupReader.h"

CharCombatData CharSetup::CombatData() const {
    CharCombatData data;
    data.health = Health();
    data.damage = Damage();
    data.attackSpeed = AttackSpeed();
    data.adrenalinMultiplier = AdrenalinMultiplier();
    return data;
}

CharMovementData CharSetup::MovementData() const {
    CharMovementData data;
    data.acceleration = acceleration;
    data.speed = speed;
    data.axisSpeed = axisSpeed;
    data.controllerAxisSpeed = controllerAxisSpeed;
    data.levelWidth = levelWidth;
    data.startPosition = startPosition;
    return data;
}

bool CharSetup::FromJson(const nlohmann::ordered_json& json, CharSetup& out, std::string& error,
                         const std::string& path) {
    SetupReader read(json, path);
    float values[10] = {};
    const char* names[10] = {"acceleration", "speed",  "axisSpeed", "controllerAxisSpeed", "levelWidth",
                             "startPosition", "health", "damage",    "attackSpeed",         "adrenalinMultiplier"};
    for (int i = 0; i < 10; ++i) read.Required(names[i], values[i]);
    read.Finish();
    if (read.ok()) {
        // A setup that cannot run or fight is a design mistake worth stopping on.
        if (values[1] < 0.f) error = read.PathOf("speed") + ": expected 0 or more";
        else if (values[0] <= 0.f) error = read.PathOf("acceleration") + ": expected more than 0";
        else if (values[4] < 0.f) error = read.PathOf("levelWidth") + ": expected 0 or more";
        else if (values[6] <= 0.f) error = read.PathOf("health") + ": expected more than 0";
        else if (values[8] <= 0.f) error = read.PathOf("attackSpeed") + ": expected more than 0";
        if (!error.empty()) return false;
    } else {
        error = read.error();
        return false;
    }
    out.acceleration = values[0];
    out.speed = values[1];
    out.axisSpeed = values[2];
    out.controllerAxisSpeed = values[3];
    out.levelWidth = values[4];
    out.startPosition = values[5];
    out.health = values[6];
    out.damage = values[7];
    out.attackSpeed = values[8];
    out.adrenalinMultiplier = values[9];
    return true;
}
