#pragma once

// The combat values of a character setup as they stand now (upgrades and curves applied).
struct CharCombatData {
    float health = 0.f;
    float damage = 0.f;
    float attackSpeed = 0.f;
    float adrenalinMultiplier = 0.f;
};
