#pragma once
#include "platform/core/Prefab.h"
#include "scenes/CombatHudFile.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class Character;
class CharDamageText;

// Makes the fight's readouts for a level from their content: the combat HUD panel with the two
// health bars, and the damage numbers a fighter shows.
class CombatHudBuilder {
public:
    // The panel, under `parent` (the canvas's interface layer), stretched over it and hidden: the
    // panels of the level show it when the fight starts.
    static engine::GameObject& BuildHud(engine::Transform& parent, const CombatHudFile& look);
    // One number, as the damage text copies it.
    static engine::Prefab DamageNumber(const CombatHudFile::DamageText& look);
    // Gives `fighter` its damage numbers.
    static CharDamageText& AddDamageText(Character& fighter, const CombatHudFile::DamageText& look);
};
