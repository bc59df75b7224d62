#pragma once
#include "character/CharSetup.h"

// The boss's setup. Its health and damage are to follow the level's enemy curves; until the
// enemy curve controller is in the level they are the stored values.
class CharEnemySetup : public CharSetup {
public:
    float Health() const override;
    float Damage() const override;
    float AttackSpeed() const override;
};
