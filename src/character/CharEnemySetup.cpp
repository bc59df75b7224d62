/*
 * Looks up PumpingEnemy anew on each health or damage read, so the answer can change between
 * calls; attack speed comes from the stored field.
 */
#include "character/CharEnemySetup.h"

#include "economy/PumpingEnemy.h"

float CharEnemySetup::Health() const {
    const PumpingEnemy* pumping = PumpingEnemy::Instance();
    return pumping ? pumping->GetHealth() : health;
}

float CharEnemySetup::Damage() const {
    const PumpingEnemy* pumping = PumpingEnemy::Instance();
    return pumping ? pumping->GetDemage() : damage;
}

float CharEnemySetup::AttackSpeed() const { return attackSpeed; }
