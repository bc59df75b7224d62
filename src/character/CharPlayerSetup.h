#pragma once
#include "character/CharSetup.h"

// The hero's setup. Its health, damage and adrenaline multiplier come from the bought upgrade
// levels; in a level without the upgrade controller they are the stored values.
class CharPlayerSetup : public CharSetup {
public:
    float Health() const override;
    float Damage() const override;
    float AttackSpeed() const override;
    float AdrenalinMultiplier() const override;
};
