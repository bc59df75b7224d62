#pragma once
#include "character/CharSetup.h"

// The hero's setup. Its health, damage and adrenaline multiplier are to come from the bought
// upgrade levels; until the upgrade controller is in the level they are the stored values.
class CharPlayerSetup : public CharSetup {
public:
    float Health() const override;
    float Damage() const override;
    float AttackSpeed() const override;
    float AdrenalinMultiplier() const override;
};
