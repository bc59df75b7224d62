#pragma once
#include "character/CharSetup.h"

// The boss's setup. Its health and damage follow the level's enemy curves; in a level without the
// enemy curve controller they are the stored values.
class CharEnemySetup : public CharSetup {
public:
    float Health() const override;
    float Damage() const override;
    float AttackSpeed() const override;
};
