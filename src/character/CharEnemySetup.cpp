/*
 * Answers the combat getters with the stored numbers, unscaled and unchecked.
 */
#include "character/CharEnemySetup.h"

float CharEnemySetup::Health() const { return health; }
float CharEnemySetup::Damage() const { return damage; }
float CharEnemySetup::AttackSpeed() const { return attackSpeed; }
