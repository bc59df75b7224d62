/*
 * Carries a fighter's design numbers from JSON into the fields, and from the fields into the two
 * plain structs that Character uses for its combat values and for CharMovement.
 */
#include "character/CharSetup.h"

#include "platform/content/FieldTable.h"

CharCombatData CharSetup::CombatData() const {
    CharCombatData data;
    // Goes through the virtual getters, so a subclass's own values reach the copy. It is a
    // snapshot: later changes show only in a new call, such as the one in Character::Revive.
    data.health = Health();
    data.damage = Damage();
    data.attackSpeed = AttackSpeed();
    data.adrenalinMultiplier = AdrenalinMultiplier();
    return data;
}

// Copies the plain fields, as movement values have no getters to override.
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
    using engine::Key;
    // A setup that cannot run or fight is a design mistake worth stopping on.
    static const engine::FieldTable<CharSetup> kFields{
        Key("acceleration", &CharSetup::acceleration).Above(0, "expected more than 0"),
        Key("speed", &CharSetup::speed).AtLeast(0, "expected 0 or more"),
        Key("axisSpeed", &CharSetup::axisSpeed),
        Key("controllerAxisSpeed", &CharSetup::controllerAxisSpeed),
        Key("levelWidth", &CharSetup::levelWidth).AtLeast(0, "expected 0 or more"),
        Key("startPosition", &CharSetup::startPosition),
        Key("health", &CharSetup::health).Above(0, "expected more than 0"),
        Key("damage", &CharSetup::damage),
        Key("attackSpeed", &CharSetup::attackSpeed).Above(0, "expected more than 0"),
        Key("adrenalinMultiplier", &CharSetup::adrenalinMultiplier),
    };
    engine::JsonReader r;
    // Read into a scratch object first, so a failure partway through cannot leave a half-filled
    // `out`.
    CharSetup read;
    if (!kFields.Read(r, json, path, read)) {
        error = r.error();
        return false;
    }
    // A field added to the class needs a key in the table and a line here, or `out` keeps its old
    // value.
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
