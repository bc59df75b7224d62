#include "character/CharSetup.h"

#include "platform/content/JsonReader.h"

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
    using engine::JsonReader;
    JsonReader r;
    CharSetup read;
    r.Object(json, path);
    r.Number(json, path, "acceleration", read.acceleration);
    r.Number(json, path, "speed", read.speed);
    r.Number(json, path, "axisSpeed", read.axisSpeed);
    r.Number(json, path, "controllerAxisSpeed", read.controllerAxisSpeed);
    r.Number(json, path, "levelWidth", read.levelWidth);
    r.Number(json, path, "startPosition", read.startPosition);
    r.Number(json, path, "health", read.health);
    r.Number(json, path, "damage", read.damage);
    r.Number(json, path, "attackSpeed", read.attackSpeed);
    r.Number(json, path, "adrenalinMultiplier", read.adrenalinMultiplier);
    r.Known(json, path,
            {"acceleration", "speed", "axisSpeed", "controllerAxisSpeed", "levelWidth", "startPosition",
             "health", "damage", "attackSpeed", "adrenalinMultiplier"});
    if (r.ok()) {
        // A setup that cannot run or fight is a design mistake worth stopping on.
        const auto field = [&](std::string_view key) { return JsonReader::Field(path, key); };
        if (read.speed < 0.f)
            r.Fail(field("speed"), "expected 0 or more");
        else if (read.acceleration <= 0.f)
            r.Fail(field("acceleration"), "expected more than 0");
        else if (read.levelWidth < 0.f)
            r.Fail(field("levelWidth"), "expected 0 or more");
        else if (read.health <= 0.f)
            r.Fail(field("health"), "expected more than 0");
        else if (read.attackSpeed <= 0.f)
            r.Fail(field("attackSpeed"), "expected more than 0");
    }
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out.acceleration = read.acceleration;
    out.speed = read.speed;
    out.axisSpeed = read.axisSpeed;
    out.controllerAxisSpeed = read.controllerAxisSpeed;
    out.levelWidth = read.levelWidth;
    out.startPosition = read.startPosition;
    out.health = read.health;
    out.damage = read.damage;
    out.attackSpeed = read.attackSpeed;
    out.adrenalinMultiplier = read.adrenalinMultiplier;
    return true;
}
