/*
 * Returns the hero's stored combat numbers as they are, the adrenaline multiplier included.
 */
#include "character/CharPlayerSetup.h"

float CharPlayerSetup::Health() const { return health; }
float CharPlayerSetup::Damage() const { return damage; }
float CharPlayerSetup::AttackSpeed() const { return attackSpeed; }
float CharPlayerSetup::AdrenalinMultiplier() const { return adrenalinMultiplier; }
